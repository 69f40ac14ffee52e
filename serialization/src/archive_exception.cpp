// archive_exception: the message table and the bounded message buffer.
#include <quarn/archive/archive_exception.hpp>
#include <quarn/serialization/extended_type_info_typeid.hpp>

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace quarn {
namespace archive {
namespace {

// Copies `text` into `buffer`, cut to fit with its terminator.
template <std::size_t N>
void copy_cut(char (&buffer)[N], const char* text) noexcept {
  // A null text counts as empty, so callers can pass on names that may be missing.
  std::size_t length = text == nullptr ? 0 : std::strlen(text);
  // With N = 8 and a text of 10 characters, length becomes 7 and the terminator lands in
  // buffer[7], the last byte.
  if (length >= N) length = N - 1;
  std::memcpy(buffer, text == nullptr ? "" : text, length);
  buffer[length] = '\0';
}

// The type's name as written in the source, or as the compiler has it when it cannot be read
// back.
template <std::size_t N>
void copy_readable(char (&buffer)[N], const std::type_info& type) noexcept {
  int status = 0;
  // Called with a null output buffer, __cxa_demangle allocates the result with malloc, so it has
  // to be released with free below.
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  copy_cut(buffer, status == 0 && readable != nullptr ? readable : type.name());
  // The name has been copied by now; freeing null after a failed call does nothing.
  std::free(readable);
}

// A descriptor of the typeid system knows the type itself; others know their key at best.
template <std::size_t N>
void copy_readable(char (&buffer)[N], const serialization::extended_type_info& type) noexcept {
  // The id is what justifies the static_cast: a descriptor that reports 1 must derive from
  // extended_type_info_typeid_0.
  if (type.type_system_id() == 1) {
    using typeid_descriptor = serialization::typeid_system::extended_type_info_typeid_0;
    const auto& typed = static_cast<const typeid_descriptor&>(type);
    // A descriptor without a std::type_info falls through to the key, as those of other type
    // systems do.
    if (typed.std_type() != nullptr) return copy_readable(buffer, *typed.std_type());
  }
  copy_cut(buffer, type.get_key() != nullptr ? type.get_key() : type.debug_name());
}

const char* advice(archive_exception::missing_registration missing) noexcept {
  using missing_registration = archive_exception::missing_registration;
  // There is no default label, so a value outside the enumeration leaves the switch and gets the
  // empty text.
  switch (missing) {
    case missing_registration::to_save:
      return "export it (QUARN_CLASS_EXPORT) or register_type it before saving";
    case missing_registration::to_load:
      return "export it (QUARN_CLASS_EXPORT) or register_type it before loading";
    case missing_registration::key:
      return "no class is exported under this name (QUARN_CLASS_EXPORT)";
    case missing_registration::for_archive:
      return "export it (QUARN_CLASS_EXPORT) after this archive's header";
    case missing_registration::concrete:
      return "an abstract class, which cannot be created";
  }
  return "";
}

// The texts one after the other in `buffer`, cut to fit with the terminator.
template <std::size_t N>
const char* joined(char (&buffer)[N], std::initializer_list<const char*> texts) noexcept {
  // Counts across all the texts, so the limit applies to the joined result: with N = 4, "ab" and
  // "cd" give "abc".
  std::size_t length = 0;
  // Unlike append, this reads each text without a null test, so callers must pass real strings.
  for (const char* text : texts) {
    while (*text != '\0' && length + 1 < N) buffer[length++] = *text++;
  }
  buffer[length] = '\0';
  return buffer;
}

// Decimal text of `value`, in `buffer`.
template <std::size_t N>
const char* decimal(char (&buffer)[N], unsigned int value) noexcept {
  *std::to_chars(buffer, buffer + N - 1, value).ptr = '\0';
  // Returning the buffer lets a call stand directly in the list given to joined; the buffer must
  // outlive that use.
  return buffer;
}

}  // namespace

// What e1 and e2 mean depends on the code, and some codes ignore them. Their text is copied into
// the exception's own buffer, so callers may pass local arrays.
archive_exception::archive_exception(exception_code c, const char* e1, const char* e2) noexcept
    : code(c) {
  // Stays empty unless one of the factory functions below fills it in after construction.
  class_name_[0] = '\0';
  // Each append starts where the previous one stopped, so its result has to be carried along.
  unsigned int length = 0;
  switch (code) {
    case ex_uninitialized:
      length = append(length, "uninitialized exception");
      break;
    case ex_unknown_derived:
      length = append(length, "unknown derived exception");
      break;
    case ex_unregistered_class:
      length = append(length, "unregistered class");
      if (e1 != nullptr) {
        length = append(length, " - ");
        length = append(length, e1);
      }
      break;
    case ex_invalid_signature:
      length = append(length, "invalid signature");
      break;
    case ex_unsupported_version:
      length = append(length, "unsupported version");
      break;
    case ex_pointer_conflict:
      length = append(length, "pointer conflict");
      break;
    case ex_incompatible_native_format:
      length = append(length, "incompatible native format");
      if (e1 != nullptr) {
        length = append(length, " - ");
        length = append(length, e1);
      }
      break;
    case ex_array_size_too_short:
      length = append(length, "array size too short");
      break;
    case ex_input_stream_error:
    case ex_output_stream_error:
      // With e1 set to "variant alternative out of range" the message reads "input stream
      // error-variant alternative out of range".
      length = append(length, code == ex_input_stream_error ? "input stream error" : "output stream error");
      if (e1 != nullptr) {
        length = append(length, "-");
        length = append(length, e1);
      }
      if (e2 != nullptr) {
        length = append(length, "-");
        length = append(length, e2);
      }
      break;
    case ex_class_name_too_long:
      length = append(length, "class name too long");
      break;
    case ex_unregistered_void_cast:
      // The derived class comes first and the base second, as in "D<-B"; a missing name shows as
      // "?".
      length = append(length, "unregistered void cast ");
      length = append(length, e1 != nullptr ? e1 : "?");
      length = append(length, "<-");
      length = append(length, e2 != nullptr ? e2 : "?");
      break;
    case ex_unsupported_class_version:
      // e1 carries the rest of the sentence, not just a class name, when it comes from
      // unsupported_class_version.
      length = append(length, "class version ");
      length = append(length, e1 != nullptr ? e1 : "<unknown class>");
      break;
    case ex_multiple_code_instantiation:
      length = append(length, "code instantiated in more than one module");
      if (e1 != nullptr) {
        length = append(length, " - ");
        length = append(length, e1);
      }
      break;
    // Any code without a case of its own ends up here, so a new code needs a case to get its own
    // message.
    default:
      length = append(length, "programming error");
      break;
  }
}

// Leaves the message empty, whereas passing ex_uninitialized to the other constructor gives it a
// text.
archive_exception::archive_exception() noexcept : code(ex_uninitialized) {
  buffer_[0] = '\0';
  class_name_[0] = '\0';
}

// Both texts are copied, not shared, so a copy stays valid after the original is destroyed.
archive_exception::archive_exception(const archive_exception& other) noexcept
    : std::exception(other), code(other.code) {
  append(0, other.buffer_);
  copy_cut(class_name_, other.class_name_);
}

archive_exception& archive_exception::operator=(const archive_exception& other) noexcept {
  code = other.code;
  // Appending at position 0 replaces the old message, since append terminates the text where it
  // stops.
  append(0, other.buffer_);
  copy_cut(class_name_, other.class_name_);
  return *this;
}

archive_exception archive_exception::unregistered_class(const char* class_name,
                                                        missing_registration missing) noexcept {
  char detail[buffer_size];
  // detail is only needed during this call, because the constructor copies it. A long class name
  // can use up the space, in which case the advice at the end is cut off first.
  archive_exception e(ex_unregistered_class, joined(detail, {class_name, ": ", advice(missing)}));
  // The bare name is kept apart from the message, so it can be read without parsing the text.
  copy_cut(e.class_name_, class_name);
  return e;
}

archive_exception archive_exception::unregistered_class(const std::type_info& type,
                                                        missing_registration missing) noexcept {
  char name[buffer_size];
  // Turns the type into a readable name first, then leaves the message to the overload that takes
  // a string.
  copy_readable(name, type);
  return unregistered_class(name, missing);
}

archive_exception archive_exception::unregistered_class(
    const serialization::extended_type_info& type, missing_registration missing) noexcept {
  char name[buffer_size];
  copy_readable(name, type);
  return unregistered_class(name, missing);
}

archive_exception archive_exception::unsupported_class_version(
    const serialization::extended_type_info& type, unsigned int stored,
    unsigned int known) noexcept {
  char name[buffer_size];
  copy_readable(name, type);
  // A 32-bit unsigned value has at most 10 digits, so 16 bytes hold it and its terminator.
  char stored_text[16];
  char known_text[16];
  char detail[buffer_size];
  // For class point, stored 3 and known 2, the message is "class version point: 3 in the archive,
  // newer than 2".
  archive_exception e(ex_unsupported_class_version,
                      joined(detail, {name, ": ", decimal(stored_text, stored),
                                      " in the archive, newer than ", decimal(known_text, known)}));
  copy_cut(e.class_name_, name);
  return e;
}

archive_exception archive_exception::unregistered_void_cast(
    const serialization::extended_type_info& derived,
    const serialization::extended_type_info& base) noexcept {
  char derived_name[buffer_size];
  char base_name[buffer_size];
  copy_readable(derived_name, derived);
  copy_readable(base_name, base);
  // class_name_ stays empty here, as two classes are involved and both are named in the message.
  return archive_exception(ex_unregistered_void_cast, derived_name, base_name);
}

archive_exception::~archive_exception() noexcept = default;

// The pointer leads into this object, so it is valid only as long as the exception itself.
const char* archive_exception::what() const noexcept { return buffer_; }

unsigned int archive_exception::append(unsigned int l, const char* a) noexcept {
  // The last byte is kept for the terminator, wherever the text stops.
  constexpr unsigned int last = buffer_size - 1;
  // Clamps a start position beyond the buffer, so the terminator below always has a byte to go to.
  if (l > last) l = last;
  while (l < last && a != nullptr && *a != '\0') buffer_[l++] = *a++;
  // Written on every call, even when a is null or the buffer is full, so buffer_ is a complete
  // string after each step.
  buffer_[l] = '\0';
  return l;
}

}  // namespace archive
}  // namespace quarn
