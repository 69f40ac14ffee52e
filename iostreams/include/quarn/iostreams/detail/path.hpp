// A file name given either as narrow or as wide characters.
#ifndef QUARN_IOSTREAMS_DETAIL_PATH_HPP
#define QUARN_IOSTREAMS_DETAIL_PATH_HPP

#include <string>

namespace quarn {
namespace iostreams {
namespace detail {

class path {
 public:
  path() = default;
  path(const std::string& p) : narrow_(p) {}
  path(const char* p) : narrow_(p) {}
  path(const std::wstring& p) : wide_(p), is_wide_(true) {}
  path(const wchar_t* p) : wide_(p), is_wide_(true) {}

  bool is_wide() const noexcept { return is_wide_; }
  const char* c_str() const noexcept { return narrow_.c_str(); }
  const wchar_t* c_wstr() const noexcept { return wide_.c_str(); }

 private:
  std::string narrow_;
  std::wstring wide_;
  bool is_wide_ = false;
};

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn

#endif
