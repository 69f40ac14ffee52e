// The exception every archive throws. Its message is fixed by its code, with up to two extra
// texts appended (a class name and what to do about it; what a failed read was reading,
// where, and why), and always fits in 127 characters.
#ifndef QUARN_ARCHIVE_ARCHIVE_EXCEPTION_HPP
#define QUARN_ARCHIVE_ARCHIVE_EXCEPTION_HPP

#include <quarn/serialization/visibility.hpp>

#include <exception>
#include <typeinfo>

namespace quarn {
namespace serialization {
class extended_type_info;
}  // namespace serialization

namespace archive {

class QUARN_SERIALIZATION_DECL archive_exception : public virtual std::exception {
  static constexpr unsigned int buffer_size = 128;
  // The message comes first in the object and the code after it: modules built elsewhere
  // read both.
  char buffer_[buffer_size];

 public:
  enum exception_code {
    ex_uninitialized,                // "uninitialized exception"
    ex_unknown_derived,              // "unknown derived exception"
    ex_unregistered_class,           // a class neither known nor findable by its name
    ex_invalid_signature,            // the archive does not start with the signature
    ex_unsupported_version,          // the archive is newer than this library
    ex_pointer_conflict,             // an object saved by value after being saved by pointer
    ex_incompatible_native_format,   // type sizes or byte order of another machine
    ex_array_size_too_short,         // the data does not fit the array it is loaded into
    ex_input_stream_error,           // reading failed or the data is malformed
    ex_class_name_too_long,          // an export key of 128 characters or more
    ex_unregistered_void_cast,       // no conversion between a derived class and its base
    ex_unsupported_class_version,    // a class version newer than the code
    ex_multiple_code_instantiation,  // a serializer instantiated in two modules
    ex_output_stream_error,          // writing failed
  };

  exception_code code;

  explicit archive_exception(exception_code c, const char* e1 = nullptr,
                             const char* e2 = nullptr) noexcept;
  archive_exception(const archive_exception& other) noexcept;
  archive_exception& operator=(const archive_exception& other) noexcept;
  ~archive_exception() noexcept override;
  const char* what() const noexcept override;

  // What a class lacks to be saved or loaded through a pointer; it chooses the advice that
  // "unregistered class" gives after the class's name.
  enum class missing_registration {
    to_save,      // neither exported nor given to register_type before it was saved
    to_load,      // neither exported nor given to register_type before it was loaded
    key,          // the archive names a class by a key that no class is exported under
    for_archive,  // exported, but not for this archive (the archive's header came later)
    concrete,     // an abstract class, which cannot be created
  };
  // "unregistered class - <name>: <advice>", with the class named readably: by its export
  // key as the archive stores it, or by its name in the source. class_name() tells the name
  // alone.
  static archive_exception unregistered_class(const char* class_name,
                                              missing_registration missing) noexcept;
  static archive_exception unregistered_class(const std::type_info& type,
                                              missing_registration missing) noexcept;
  static archive_exception unregistered_class(const serialization::extended_type_info& type,
                                              missing_registration missing) noexcept;
  // "class version <name>: <stored> in the archive, newer than <known>".
  static archive_exception unsupported_class_version(const serialization::extended_type_info& type,
                                                     unsigned int stored,
                                                     unsigned int known) noexcept;
  // "unregistered void cast <derived><-<base>", the classes named readably.
  static archive_exception unregistered_void_cast(
      const serialization::extended_type_info& derived,
      const serialization::extended_type_info& base) noexcept;
  // The class the exception is about, or "" when it names none.
  const char* class_name() const noexcept { return class_name_; }

 protected:
  archive_exception() noexcept;
  // Copies `a` into the message from index `l` on, never past the last byte of the buffer,
  // and returns the index of the terminator it writes.
  unsigned int append(unsigned int l, const char* a) noexcept;

 private:
  char class_name_[buffer_size];
};

}  // namespace archive
}  // namespace quarn

#endif
