// The interfaces through which the archive engine calls the per-type serializers of the
// application: one object serializer and one pointer serializer per class and archive type,
// for each direction.
#ifndef QUARN_ARCHIVE_DETAIL_BASIC_SERIALIZER_HPP
#define QUARN_ARCHIVE_DETAIL_BASIC_SERIALIZER_HPP

#include <quarn/archive/basic_archive.hpp>
#include <quarn/serialization/extended_type_info.hpp>

namespace quarn {
namespace archive {
namespace detail {

class basic_oarchive;
class basic_iarchive;
class basic_pointer_oserializer;
class basic_pointer_iserializer;

class QUARN_SERIALIZATION_DECL basic_serializer {
 public:
  basic_serializer(const basic_serializer&) = delete;
  basic_serializer& operator=(const basic_serializer&) = delete;

  // The descriptor of the class this serializer handles.
  const serialization::extended_type_info& descriptor() const noexcept { return *descriptor_; }
  bool operator<(const basic_serializer& rhs) const { return *descriptor_ < *rhs.descriptor_; }

 protected:
  explicit basic_serializer(const serialization::extended_type_info& eti) noexcept
      : descriptor_(&eti) {}
  virtual ~basic_serializer();

 private:
  const serialization::extended_type_info* descriptor_;
};

class QUARN_SERIALIZATION_DECL basic_oserializer : public basic_serializer {
 public:
  // The pointer serializer of the same class, once one exists.
  const basic_pointer_oserializer* pointer_serializer() const noexcept { return poser_; }
  void set_pointer_serializer(const basic_pointer_oserializer* poser) noexcept { poser_ = poser; }

  virtual void write_object_data(basic_oarchive& ar, const void* x) const = 0;
  // Whether the tracking level and the version of the class go into the archive.
  virtual bool stores_class_info() const = 0;
  virtual bool tracks_objects(unsigned int flags) const = 0;
  virtual version_type class_version() const = 0;
  virtual bool polymorphic_class() const = 0;

 protected:
  explicit basic_oserializer(const serialization::extended_type_info& eti) noexcept
      : basic_serializer(eti) {}
  ~basic_oserializer() override;

 private:
  const basic_pointer_oserializer* poser_ = nullptr;
};

class QUARN_SERIALIZATION_DECL basic_iserializer : public basic_serializer {
 public:
  const basic_pointer_iserializer* pointer_serializer() const noexcept { return piser_; }
  void set_pointer_serializer(const basic_pointer_iserializer* piser) noexcept { piser_ = piser; }

  virtual void read_object_data(basic_iarchive& ar, void* x, unsigned int stored_version) const = 0;
  virtual bool stores_class_info() const = 0;
  virtual bool tracks_objects(unsigned int flags) const = 0;
  virtual version_type class_version() const = 0;
  virtual bool polymorphic_class() const = 0;
  // Destroys an object that an archive created.
  virtual void delete_object(void* address) const = 0;

 protected:
  explicit basic_iserializer(const serialization::extended_type_info& eti) noexcept
      : basic_serializer(eti) {}
  ~basic_iserializer() override;

 private:
  const basic_pointer_iserializer* piser_ = nullptr;
};

class QUARN_SERIALIZATION_DECL basic_pointer_oserializer : public basic_serializer {
 public:
  virtual const basic_oserializer& object_serializer() const = 0;
  virtual void write_pointee(basic_oarchive& ar, const void* x) const = 0;

 protected:
  explicit basic_pointer_oserializer(const serialization::extended_type_info& eti) noexcept
      : basic_serializer(eti) {}
  ~basic_pointer_oserializer() override;
};

class QUARN_SERIALIZATION_DECL basic_pointer_iserializer : public basic_serializer {
 public:
  // Storage for one object of the class, not yet constructed.
  virtual void* allocate_object() const = 0;
  virtual const basic_iserializer& object_serializer() const = 0;
  // Constructs the object in the storage `x` and loads its data.
  virtual void read_pointee(basic_iarchive& ar, void* x, unsigned int stored_version) const = 0;

 protected:
  explicit basic_pointer_iserializer(const serialization::extended_type_info& eti) noexcept
      : basic_serializer(eti) {}
  ~basic_pointer_iserializer() override;
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
