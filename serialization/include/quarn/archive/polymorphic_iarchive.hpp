// The input archive behind a virtual interface: a serialize function compiled once for
// polymorphic_iarchive& works with every format, chosen at run time.
//
//   void load_catalogue(quarn::archive::polymorphic_iarchive& ia, catalogue& c) {
//     ia >> QUARN_SERIALIZATION_NVP(c);
//   }
//   quarn::archive::polymorphic_binary_iarchive ia(file);
//   load_catalogue(ia, c);
#ifndef QUARN_ARCHIVE_POLYMORPHIC_IARCHIVE_HPP
#define QUARN_ARCHIVE_POLYMORPHIC_IARCHIVE_HPP

#include <quarn/archive/detail/interface_iarchive.hpp>
#include <quarn/archive/detail/register_archive.hpp>

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace quarn {
namespace archive {
namespace detail {

// Lets serialization code written against one abstract input class read any format. A named value
// enters load_override, which calls load_start, passes the value to detail::load_value with the
// interface itself as the archive, then calls load_end. The reads that do the work are pure
// virtual. The route template supplies them by inheriting both the interface and a format archive
// Impl and forwarding each override to the Impl member of the same name, so stream, flags and
// tracking state belong to Impl. The operators on a route come from the interface.
template <class T>
struct unnamed_polymorphic_load : std::false_type {};

}  // namespace detail

class QUARN_SERIALIZATION_DECL polymorphic_iarchive : public detail::interface_iarchive<polymorphic_iarchive> {
 public:
  using pointer_lookup = detail::basic_iarchive::pointer_lookup;

  // Deleting the copy here also deletes the implicit copies of every derived archive, so no
  // archive can be sliced through a reference to the interface.
  polymorphic_iarchive(const polymorphic_iarchive&) = delete;
  polymorphic_iarchive& operator=(const polymorphic_iarchive&) = delete;
  virtual ~polymorphic_iarchive();

  // Catches values passed without a name. For a const nvp both overloads fit, and the one below
  // wins as the more specialised.
  template <class T>
  void load_override(T&) {
    // The condition depends on T, so it fails only when this overload is instantiated; a plain
    // false could be rejected as soon as the header is read.
    static_assert(detail::unnamed_polymorphic_load<T>::value,
                  "a polymorphic archive may be XML, which needs a name for every value: load it as "
                  "quarn::serialization::make_nvp(\"name\", value) or QUARN_SERIALIZATION_NVP(value)");
  }
  // The same name goes to both calls, so a format with tags can check the closing one against the
  // opening one. If loading the value throws, load_end is not reached.
  template <class T>
  void load_override(const serialization::nvp<T>& t) {
    load_start(t.name());
    // The archive type here is polymorphic_iarchive, not the concrete format, so the code for a
    // value type is instantiated once and reaches the format through the virtual calls below.
    detail::load_value(*this, t.value());
    load_end(t.name());
  }

  // A virtual function cannot be a template, so each primitive type needs its own overload. One
  // added here also needs an override in the route, which otherwise stays abstract and cannot be
  // constructed.
  virtual void load(bool& t) = 0;
  virtual void load(char& t) = 0;
  virtual void load(signed char& t) = 0;
  virtual void load(unsigned char& t) = 0;
  virtual void load(wchar_t& t) = 0;
  virtual void load(char16_t& t) = 0;
  virtual void load(char32_t& t) = 0;
  virtual void load(short& t) = 0;
  virtual void load(unsigned short& t) = 0;
  virtual void load(int& t) = 0;
  virtual void load(unsigned int& t) = 0;
  virtual void load(long& t) = 0;
  virtual void load(unsigned long& t) = 0;
  virtual void load(long long& t) = 0;
  virtual void load(unsigned long long& t) = 0;
  virtual void load(float& t) = 0;
  virtual void load(double& t) = 0;
  virtual void load(long double& t) = 0;
  // Without this overload and the next, these two types would select the deleted template, which
  // matches them exactly.
  virtual void load(serialization::collection_size_type& t) = 0;
  virtual void load(serialization::item_version_type& t) = 0;
  virtual void load(std::string& s) = 0;
  virtual void load(std::wstring& ws) = 0;
  // Loads a string into `s`, which has room for `capacity` characters with the terminator;
  // a longer string throws "array size too short" and leaves `s` untouched.
  virtual void load(char* s, std::size_t capacity) = 0;
  virtual void load(wchar_t* ws, std::size_t capacity) = 0;
  // The array extent becomes the capacity: char name[16] passes 16, which leaves room for 15
  // characters and the terminator.
  template <std::size_t N>
  void load(char (&s)[N]) {
    load(s, N);
  }
  template <std::size_t N>
  void load(wchar_t (&ws)[N]) {
    load(ws, N);
  }
  // Anything else would convert silently to one of the above; a bare character pointer does
  // not tell how much room is behind it.
  template <class T>
  void load(T&) = delete;
  virtual void load_binary(void* address, std::size_t count) = 0;
  virtual void load_start(const char* name) = 0;
  virtual void load_end(const char* name) = 0;

  virtual void register_basic_serializer(const detail::basic_iserializer& iser) = 0;
  // Class types cross the interface as an untyped address plus a serializer object that knows the
  // type, since the call itself cannot be a template.
  virtual void load_object(void* t, const detail::basic_iserializer& iser) = 0;
  // The pointer is taken by reference so that the implementation can store the address of the
  // object in the caller's variable.
  virtual const detail::basic_pointer_iserializer* load_pointer(void*& t, const detail::basic_pointer_iserializer* piser,
                                                                pointer_lookup lookup_fn) = 0;
  // The destination comes first here, whereas relocate_objects takes the source first. Both are
  // const void*, so the compiler does not notice a swap.
  virtual void reset_object_address(const void* moved_to, const void* moved_from) = 0;
  virtual std::size_t object_count() const = 0;
  virtual void relocate_objects(std::size_t since, const void* from, std::size_t size, const void* to) = 0;
  virtual void delete_created_pointers() = 0;
  virtual serialization::library_version_type get_library_version() const = 0;
  virtual unsigned int get_flags() const = 0;
  virtual detail::helper_collection& get_helper_collection() = 0;

 protected:
  polymorphic_iarchive() = default;
};

namespace detail {

// Implements the interface with the format archive `Impl`, whose operations it exposes under
// their own names so that the format's code keeps finding them.
template <class Impl>
class polymorphic_iarchive_route : public polymorphic_iarchive, public Impl {
 public:
  using is_loading = std::true_type;
  using is_saving = std::false_type;
  using polymorphic_iarchive::operator>>;
  using polymorphic_iarchive::operator&;
  using polymorphic_iarchive::register_type;
  using Impl::load_override;
  using Impl::load;
  using Impl::load_binary;

  // The Impl:: qualification matters in all these overrides: an unqualified call would pick the
  // override itself and recurse without end.
  void load(bool& t) override { Impl::load(t); }
  void load(char& t) override { Impl::load(t); }
  void load(signed char& t) override { Impl::load(t); }
  void load(unsigned char& t) override { Impl::load(t); }
  void load(wchar_t& t) override { Impl::load(t); }
  void load(char16_t& t) override { Impl::load(t); }
  void load(char32_t& t) override { Impl::load(t); }
  void load(short& t) override { Impl::load(t); }
  void load(unsigned short& t) override { Impl::load(t); }
  void load(int& t) override { Impl::load(t); }
  void load(unsigned int& t) override { Impl::load(t); }
  void load(long& t) override { Impl::load(t); }
  void load(unsigned long& t) override { Impl::load(t); }
  void load(long long& t) override { Impl::load(t); }
  void load(unsigned long long& t) override { Impl::load(t); }
  void load(float& t) override { Impl::load(t); }
  void load(double& t) override { Impl::load(t); }
  void load(long double& t) override { Impl::load(t); }
  void load(serialization::collection_size_type& t) override { Impl::load(t); }
  // Overloads of Impl are chosen at compile time. With text_iarchive_impl this call takes its
  // dedicated item_version_type overload, while load(int&) falls to its general template.
  void load(serialization::item_version_type& t) override { Impl::load(t); }
  void load(std::string& s) override { Impl::load(s); }
  void load(std::wstring& ws) override { Impl::load(ws); }
  // The capacity is passed on unchanged, so the length check is left to Impl.
  void load(char* s, std::size_t capacity) override { Impl::load(s, capacity); }
  void load(wchar_t* ws, std::size_t capacity) override { Impl::load(ws, capacity); }
  void load_binary(void* address, std::size_t count) override { Impl::load_binary(address, count); }
  void load_start(const char* name) override { Impl::load_start(name); }
  void load_end(const char* name) override { Impl::load_end(name); }

  void register_basic_serializer(const basic_iserializer& iser) override { Impl::register_basic_serializer(iser); }
  void load_object(void* t, const basic_iserializer& iser) override { Impl::load_object(t, iser); }
  const basic_pointer_iserializer* load_pointer(void*& t, const basic_pointer_iserializer* piser,
                                                pointer_lookup lookup_fn) override {
    return Impl::load_pointer(t, piser, lookup_fn);
  }
  void reset_object_address(const void* moved_to, const void* moved_from) override {
    Impl::reset_object_address(moved_to, moved_from);
  }
  std::size_t object_count() const override { return Impl::object_count(); }
  void relocate_objects(std::size_t since, const void* from, std::size_t size, const void* to) override {
    Impl::relocate_objects(since, from, size, to);
  }
  void delete_created_pointers() override { Impl::delete_created_pointers(); }
  serialization::library_version_type get_library_version() const override { return Impl::get_library_version(); }
  unsigned int get_flags() const override { return Impl::get_flags(); }
  helper_collection& get_helper_collection() override { return Impl::get_helper_collection(); }

 protected:
  // The interface is built first, without arguments, and the arguments go to Impl alone. The
  // overrides are not in place until both bases exist, so Impl's constructor must not load through
  // the interface.
  template <class... Args>
  explicit polymorphic_iarchive_route(Args&&... args) : Impl(std::forward<Args>(args)...) {}
  // Protected, so a route cannot be deleted as such, but deletion through polymorphic_iarchive*
  // works because the destructor there is public and virtual.
  ~polymorphic_iarchive_route() override = default;
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

// The interface is the type registered, because it is the archive type that load_value sees. The
// macro is used at global scope with the fully qualified name.
QUARN_SERIALIZATION_REGISTER_ARCHIVE(quarn::archive::polymorphic_iarchive)

#endif
