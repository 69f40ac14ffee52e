// filesystem_error: the paths and the composed text live in one shared record, so that copying
// the exception (as throwing does) cannot fail.
#include "error_sink.hpp"

namespace quarn {
namespace filesystem {

// The text is composed once, when the record is made: copies share the record and may be read
// from several threads at once. If composing it fails, `what()` falls back to the
// system_error text.
struct filesystem_error::record {
  record(const path& first, const path& second, const char* base) : path1(first), path2(second) {
    try {
      what = base;
      if (!path1.empty()) what += ": \"" + path1.string() + "\"";
      if (!path2.empty()) what += ", \"" + path2.string() + "\"";
    } catch (...) {
      what.clear();
    }
  }
  path path1;
  path path2;
  std::string what;
};

filesystem_error::filesystem_error(const char* what, system::error_code ec)
    : system::system_error(ec, what) {}

filesystem_error::filesystem_error(const std::string& what, system::error_code ec)
    : system::system_error(ec, what) {}

filesystem_error::filesystem_error(const char* what, const path& path1, system::error_code ec)
    : system::system_error(ec, what), record_(std::make_shared<record>(path1, path(), system_error::what())) {}

filesystem_error::filesystem_error(const std::string& what, const path& path1,
                                   system::error_code ec)
    : system::system_error(ec, what), record_(std::make_shared<record>(path1, path(), system_error::what())) {}

filesystem_error::filesystem_error(const char* what, const path& path1, const path& path2,
                                   system::error_code ec)
    : system::system_error(ec, what), record_(std::make_shared<record>(path1, path2, system_error::what())) {}

filesystem_error::filesystem_error(const std::string& what, const path& path1, const path& path2,
                                   system::error_code ec)
    : system::system_error(ec, what), record_(std::make_shared<record>(path1, path2, system_error::what())) {}

filesystem_error::filesystem_error(const filesystem_error& other) noexcept = default;
filesystem_error& filesystem_error::operator=(const filesystem_error& other) noexcept = default;
filesystem_error::~filesystem_error() = default;

const path& filesystem_error::path1() const noexcept {
  return record_ ? record_->path1 : get_empty_path();
}

const path& filesystem_error::path2() const noexcept {
  return record_ ? record_->path2 : get_empty_path();
}

const char* filesystem_error::what() const noexcept {
  if (!record_ || record_->what.empty()) return system::system_error::what();
  return record_->what.c_str();
}

const path& filesystem_error::get_empty_path() noexcept {
  static const path empty;
  return empty;
}

std::error_code to_std_error_code(const system::error_code& ec) { return ec; }

namespace {

// This library is the one of the collection that exports the conversions of categories and
// codes to the standard types. They are inline code; keeping their addresses makes the
// compiler emit them here (with vague linkage) even where every call is inlined.
[[gnu::used]] const auto category_conversion = &system::error_category::operator const std::error_category&;
[[gnu::used]] const auto code_conversion = &system::error_code::operator std::error_code;

}  // namespace

namespace detail {

void report_error(const char* operation, const path* p1, const path* p2,
                  const system::error_code& code, system::error_code* ec) {
  if (ec) {
    *ec = code;
    return;
  }
  if (p2) throw filesystem_error(operation, *p1, *p2, code);
  if (p1) throw filesystem_error(operation, *p1, code);
  throw filesystem_error(operation, code);
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
