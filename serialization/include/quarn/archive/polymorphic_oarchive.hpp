// The output archive behind a virtual interface: a serialize function compiled once for
// polymorphic_oarchive& works with every format, chosen at run time.
//
//   void save_catalogue(quarn::archive::polymorphic_oarchive& oa, const catalogue& c) {
//     oa << QUARN_SERIALIZATION_NVP(c);
//   }
//   quarn::archive::polymorphic_xml_oarchive oa(file);
//   save_catalogue(oa, c);
//
// Every value needs a name, as any of the formats may be XML.
#ifndef QUARN_ARCHIVE_POLYMORPHIC_OARCHIVE_HPP
#define QUARN_ARCHIVE_POLYMORPHIC_OARCHIVE_HPP

#include <quarn/archive/detail/interface_oarchive.hpp>
#include <quarn/archive/detail/register_archive.hpp>

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace quarn {
namespace archive {
namespace detail {

// Lets serialization code written against one abstract output class write any format. A named
// value enters save_override, which calls save_start, passes the value to detail::save_value with
// the interface itself as the archive, then calls save_end. The writes underneath are pure
// virtual. The route template supplies them by inheriting both the interface and a format archive
// Impl and forwarding each override to the Impl member of the same name, so the output state stays
// in Impl. The operators on a route come from the interface.
template <class T>
struct unnamed_polymorphic_value : std::false_type {};

}  // namespace detail

class QUARN_SERIALIZATION_DECL polymorphic_oarchive : public detail::interface_oarchive<polymorphic_oarchive> {
 public:
  // Derived archives lose their implicit copies too, so two archives cannot end up writing as
  // copies of one another.
  polymorphic_oarchive(const polymorphic_oarchive&) = delete;
  polymorphic_oarchive& operator=(const polymorphic_oarchive&) = delete;
  // Virtual, so that deleting a concrete archive through polymorphic_oarchive* also runs the
  // destructor of its format part.
  virtual ~polymorphic_oarchive();

  // Both overloads take a const reference, so an nvp matches either equally and goes to the more
  // specialised one below; any other value ends here.
  template <class T>
  void save_override(const T&) {
    // Tied to T so that the assertion fires on use of this overload and not when the template is
    // merely defined.
    static_assert(detail::unnamed_polymorphic_value<T>::value,
                  "a polymorphic archive may be XML, which needs a name for every value: save it as "
                  "quarn::serialization::make_nvp(\"name\", value) or QUARN_SERIALIZATION_NVP(value)");
  }
  // The start and end calls must stay paired around the value, with the same name, for formats
  // that write tags. An exception from save_value leaves the element without its end call.
  template <class T>
  void save_override(const serialization::nvp<T>& t) {
    save_start(t.name());
    // Passing the interface as the archive is what keeps the value's serialize code independent of
    // the format; the format is reached only through the virtual calls.
    detail::save_value(*this, t.const_value());
    save_end(t.name());
  }

  // Each primitive type has its own overload because virtual functions cannot be templates. A new
  // one must be overridden in the route as well, or the concrete archives become abstract.
  virtual void save(bool t) = 0;
  virtual void save(char t) = 0;
  virtual void save(signed char t) = 0;
  virtual void save(unsigned char t) = 0;
  virtual void save(wchar_t t) = 0;
  virtual void save(char16_t t) = 0;
  virtual void save(char32_t t) = 0;
  virtual void save(short t) = 0;
  virtual void save(unsigned short t) = 0;
  virtual void save(int t) = 0;
  virtual void save(unsigned int t) = 0;
  virtual void save(long t) = 0;
  virtual void save(unsigned long t) = 0;
  virtual void save(long long t) = 0;
  virtual void save(unsigned long long t) = 0;
  virtual void save(float t) = 0;
  virtual void save(double t) = 0;
  virtual void save(long double t) = 0;
  virtual void save(const serialization::collection_size_type& t) = 0;
  virtual void save(const serialization::item_version_type& t) = 0;
  // A string literal arrives here too: its decay to a pointer ranks as an exact match, and on a
  // tie a non-template beats the deleted template.
  virtual void save(const char* s) = 0;
  virtual void save(const wchar_t* ws) = 0;
  virtual void save(const std::string& s) = 0;
  virtual void save(const std::wstring& ws) = 0;
  // Anything else would convert silently to one of the above.
  template <class T>
  void save(const T&) = delete;
  virtual void save_binary(const void* address, std::size_t count) = 0;
  virtual void save_start(const char* name) = 0;
  virtual void save_end(const char* name) = 0;

  virtual void register_basic_serializer(const detail::basic_oserializer& oser) = 0;
  // The object travels as an untyped address, and the serializer passed with it supplies the
  // knowledge of its type.
  virtual void save_object(const void* x, const detail::basic_oserializer& oser) = 0;
  virtual void save_pointer(const void* t, const detail::basic_pointer_oserializer* poser) = 0;
  // A null pointer has a call of its own because it has no object for a serializer to describe.
  virtual void save_null_pointer() = 0;
  virtual serialization::library_version_type get_library_version() const = 0;
  virtual unsigned int get_flags() const = 0;
  virtual detail::helper_collection& get_helper_collection() = 0;

 protected:
  polymorphic_oarchive() = default;
};

namespace detail {

// Implements the interface with the format archive `Impl`, whose operations it exposes under
// their own names so that the format's code keeps finding them.
template <class Impl>
class polymorphic_oarchive_route : public polymorphic_oarchive, public Impl {
 public:
  using is_loading = std::false_type;
  using is_saving = std::true_type;
  using polymorphic_oarchive::operator<<;
  using polymorphic_oarchive::operator&;
  using polymorphic_oarchive::register_type;
  using Impl::save_override;
  using Impl::save;

  // These overrides must name Impl explicitly, as a plain save(t) would call the override again.
  // With text_oarchive_impl this one resolves to the general template, which calls newtoken before
  // writing the value.
  void save(bool t) override { Impl::save(t); }
  void save(char t) override { Impl::save(t); }
  void save(signed char t) override { Impl::save(t); }
  void save(unsigned char t) override { Impl::save(t); }
  void save(wchar_t t) override { Impl::save(t); }
  void save(char16_t t) override { Impl::save(t); }
  void save(char32_t t) override { Impl::save(t); }
  void save(short t) override { Impl::save(t); }
  void save(unsigned short t) override { Impl::save(t); }
  void save(int t) override { Impl::save(t); }
  void save(unsigned int t) override { Impl::save(t); }
  void save(long t) override { Impl::save(t); }
  void save(unsigned long t) override { Impl::save(t); }
  void save(long long t) override { Impl::save(t); }
  void save(unsigned long long t) override { Impl::save(t); }
  void save(float t) override { Impl::save(t); }
  void save(double t) override { Impl::save(t); }
  void save(long double t) override { Impl::save(t); }
  void save(const serialization::collection_size_type& t) override { Impl::save(t); }
  void save(const serialization::item_version_type& t) override { Impl::save(t); }
  // A non-template overload in Impl wins over its general template here, so text_oarchive_impl
  // writes the length and characters of the string and not a pointer value.
  void save(const char* s) override { Impl::save(s); }
  void save(const wchar_t* ws) override { Impl::save(ws); }
  void save(const std::string& s) override { Impl::save(s); }
  void save(const std::wstring& ws) override { Impl::save(ws); }
  void save_binary(const void* address, std::size_t count) override { Impl::save_binary(address, count); }
  void save_start(const char* name) override { Impl::save_start(name); }
  void save_end(const char* name) override { Impl::save_end(name); }

  void register_basic_serializer(const basic_oserializer& oser) override { Impl::register_basic_serializer(oser); }
  void save_object(const void* x, const basic_oserializer& oser) override { Impl::save_object(x, oser); }
  void save_pointer(const void* t, const basic_pointer_oserializer* poser) override { Impl::save_pointer(t, poser); }
  void save_null_pointer() override { Impl::save_null_pointer(); }
  serialization::library_version_type get_library_version() const override { return Impl::get_library_version(); }
  unsigned int get_flags() const override { return Impl::get_flags(); }
  helper_collection& get_helper_collection() override { return Impl::get_helper_collection(); }

 protected:
  // Only Impl receives the arguments, typically the stream and flags of a concrete archive. Its
  // constructor runs before the overrides take effect, so it must not save through the interface.
  template <class... Args>
  explicit polymorphic_oarchive_route(Args&&... args) : Impl(std::forward<Args>(args)...) {}
  // Not callable from outside, though a concrete archive can still be destroyed through the public
  // virtual destructor of the interface.
  ~polymorphic_oarchive_route() override = default;
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

// Registers the interface, the archive type that save_value is given, and not the route or a
// concrete archive.
QUARN_SERIALIZATION_REGISTER_ARCHIVE(quarn::archive::polymorphic_oarchive)

#endif
