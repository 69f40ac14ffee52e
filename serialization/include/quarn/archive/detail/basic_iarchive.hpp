// The input side of the archive engine, shared by every archive format.
//
// It reads the engine's tokens back through the format's virtual operations, rebuilds the
// class and object tables, creates the objects behind pointers and casts them to the class
// the pointer was declared with. Archives from untrusted sources are safe to load: every class
// and object number is checked against the tables before it is used, and a class named in the
// archive is only created when it converts to the declared class.
#ifndef QUARN_ARCHIVE_DETAIL_BASIC_IARCHIVE_HPP
#define QUARN_ARCHIVE_DETAIL_BASIC_IARCHIVE_HPP

#include <quarn/archive/basic_archive.hpp>
#include <quarn/archive/detail/basic_serializer.hpp>
#include <quarn/archive/detail/helper_collection.hpp>

#include <memory>

namespace quarn {
namespace archive {
namespace detail {

class basic_iarchive_impl;

class QUARN_SERIALIZATION_DECL basic_iarchive : public helper_collection {
 public:
  using pointer_lookup = const basic_pointer_iserializer* (*)(const serialization::extended_type_info&);

  basic_iarchive(const basic_iarchive&) = delete;
  basic_iarchive& operator=(const basic_iarchive&) = delete;

  void load_object(void* t, const basic_iserializer& iser);
  // Loads a pointer. `piser` is the pointer serializer of the declared pointee class;
  // `lookup_fn` finds the pointer serializer of a class named in the archive. Returns the
  // pointer serializer of the class actually loaded; `t` points to the most derived object.
  const basic_pointer_iserializer* load_pointer(void*& t, const basic_pointer_iserializer* piser,
                                                pointer_lookup lookup_fn);
  // Called by a pointer serializer before it loads the data of the object at `t`.
  void next_object_pointer(void* t);
  // The object just loaded at `moved_from` now lives at `moved_to`.
  void reset_object_address(const void* moved_to, const void* moved_from);
  // For a container that moves elements it has already loaded (an element built on the side,
  // a vector outgrowing its storage): take `object_count()` before loading the elements; after
  // moving them, while the old storage still exists, `relocate_objects` records every object
  // loaded since then that lies in [from, from + size) at the same offset from `to`. It throws
  // "pointer conflict" when a pointer loaded meanwhile holds the address of such an object,
  // as that pointer would be left behind.
  std::size_t object_count() const;
  void relocate_objects(std::size_t since, const void* from, std::size_t size, const void* to);
  void register_basic_serializer(const basic_iserializer& iser);
  // Deletes every object the archive created through a pointer; later calls do nothing.
  void delete_created_pointers();

  void set_library_version(serialization::library_version_type version);
  serialization::library_version_type get_library_version() const;
  unsigned int get_flags() const;
  helper_collection& get_helper_collection() { return *this; }

 protected:
  explicit basic_iarchive(unsigned int flags = 0);

 private:
  friend class basic_iarchive_impl;

  // The token operations come first in the virtual table, then the destructors: modules built
  // elsewhere call them by slot.
  virtual void vload(version_type& t) = 0;
  virtual void vload(object_id_type& t) = 0;
  virtual void vload(class_id_type& t) = 0;
  virtual void vload(class_id_optional_type& t) = 0;
  virtual void vload(class_name_type& t) = 0;
  virtual void vload(tracking_type& t) = 0;

 protected:
  virtual ~basic_iarchive();

 private:
  std::unique_ptr<basic_iarchive_impl> pimpl_;
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
