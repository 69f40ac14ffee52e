// archive_exception: the message table and the bounded message buffer.
#include <quarn/archive/archive_exception.hpp>

namespace quarn {
namespace archive {

archive_exception::archive_exception(exception_code c, const char* e1, const char* e2) noexcept
    : code(c) {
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
      length = append(length, "unregistered void cast ");
      length = append(length, e1 != nullptr ? e1 : "?");
      length = append(length, "<-");
      length = append(length, e2 != nullptr ? e2 : "?");
      break;
    case ex_unsupported_class_version:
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
    default:
      length = append(length, "programming error");
      break;
  }
}

archive_exception::archive_exception() noexcept : code(ex_uninitialized) { buffer_[0] = '\0'; }

archive_exception::archive_exception(const archive_exception& other) noexcept
    : std::exception(other), code(other.code) {
  append(0, other.buffer_);
}

archive_exception& archive_exception::operator=(const archive_exception& other) noexcept {
  code = other.code;
  append(0, other.buffer_);
  return *this;
}

archive_exception::~archive_exception() noexcept = default;

const char* archive_exception::what() const noexcept { return buffer_; }

unsigned int archive_exception::append(unsigned int l, const char* a) noexcept {
  // The last byte is kept for the terminator, wherever the text stops.
  constexpr unsigned int last = buffer_size - 1;
  if (l > last) l = last;
  while (l < last && a != nullptr && *a != '\0') buffer_[l++] = *a++;
  buffer_[l] = '\0';
  return l;
}

}  // namespace archive
}  // namespace quarn
