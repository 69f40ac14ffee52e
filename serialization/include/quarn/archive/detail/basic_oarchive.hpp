// The output side of the archive engine, shared by every archive format.
//
// The engine decides what goes into the archive besides the objects' own data: the class
// number of each class and, on its first use, its tracking level and version; an object
// number for each tracked object, or only a reference when the object was saved before; the
// export key of the class behind a polymorphic pointer. It emits these as typed tokens
// through the pure virtual operations each format implements, and calls the serializers for
// the data.
#ifndef QUARN_ARCHIVE_DETAIL_BASIC_OARCHIVE_HPP
#define QUARN_ARCHIVE_DETAIL_BASIC_OARCHIVE_HPP

#include <quarn/archive/basic_archive.hpp>
#include <quarn/archive/detail/basic_serializer.hpp>
#include <quarn/archive/detail/helper_collection.hpp>

#include <memory>

namespace quarn {
namespace archive {
namespace detail {

class basic_oarchive_impl;

class QUARN_SERIALIZATION_DECL basic_oarchive : public helper_collection {
 public:
  basic_oarchive(const basic_oarchive&) = delete;
  basic_oarchive& operator=(const basic_oarchive&) = delete;

  // Gives the class its class number now, so that pointers to it never carry its name.
  void register_basic_serializer(const basic_oserializer& oser);
  void save_object(const void* x, const basic_oserializer& oser);
  // `t` points to the most derived object and `poser` is the pointer serializer of its class.
  void save_pointer(const void* t, const basic_pointer_oserializer* poser);
  void save_null_pointer() { vsave(class_id_type(-1)); }
  void end_preamble() {}

  serialization::library_version_type get_library_version() const;
  unsigned int get_flags() const;
  helper_collection& get_helper_collection() { return *this; }

 protected:
  explicit basic_oarchive(unsigned int flags = 0);

 private:
  friend class basic_oarchive_impl;

  // The token operations come first in the virtual table, then the destructors: modules built
  // elsewhere call them by slot.
  virtual void vsave(version_type t) = 0;
  virtual void vsave(object_id_type t) = 0;
  virtual void vsave(object_reference_type t) = 0;
  virtual void vsave(class_id_type t) = 0;
  virtual void vsave(class_id_optional_type t) = 0;
  virtual void vsave(class_id_reference_type t) = 0;
  virtual void vsave(class_name_type t) = 0;
  virtual void vsave(tracking_type t) = 0;

 protected:
  virtual ~basic_oarchive();

 private:
  std::unique_ptr<basic_oarchive_impl> pimpl_;
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
