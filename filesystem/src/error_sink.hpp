// The error sink of every operation, made once on entry with the operation's name, its paths
// and the caller's error_code pointer:
//
//   error_sink<std::uintmax_t> sink("quarn::filesystem::file_size", p, ec);  // clears *ec
//   if (::stat(p.c_str(), &st) != 0) return sink.fail(errno);
//
// A failure is thrown as filesystem_error naming the operation and its paths when the caller
// gave no code, and stored in the caller's code otherwise; either way fail() returns what the
// operation returns on failure (all ones for sizes and counts, failed_time for times, false,
// an empty path, an unknown status).
#ifndef QUARN_FILESYSTEM_SRC_ERROR_SINK_HPP
#define QUARN_FILESYSTEM_SRC_ERROR_SINK_HPP

#include <quarn/filesystem/exception.hpp>
#include <quarn/filesystem/operations.hpp>

#include <cstdint>
#include <ctime>

namespace quarn {
namespace filesystem {
namespace detail {

inline system::error_code system_code(int value) noexcept {
  return system::error_code(value, system::system_category());
}
inline system::error_code generic_code(int value) noexcept {
  return system::error_code(value, system::generic_category());
}

// Throws filesystem_error(operation, the paths present, code) when ec is null, else stores
// code in *ec.
void report_error(const char* operation, const path* p1, const path* p2,
                  const system::error_code& code, system::error_code* ec);

// What an operation of each result type returns after a failure.
template <class Result>
struct failure_value {
  static Result get() { return Result(); }
};
template <>
struct failure_value<std::uintmax_t> {
  static std::uintmax_t get() noexcept { return static_cast<std::uintmax_t>(-1); }
};
template <>
struct failure_value<std::time_t> {
  static std::time_t get() noexcept { return failed_time; }
};
template <>
struct failure_value<space_figures> {
  static space_figures get() noexcept {
    const auto all_ones = static_cast<std::uintmax_t>(-1);
    return {all_ones, all_ones, all_ones};
  }
};

template <class Result>
class error_sink {
 public:
  error_sink(const char* operation, system::error_code* ec) noexcept
      : error_sink(operation, nullptr, nullptr, ec) {}
  error_sink(const char* operation, const path& p, system::error_code* ec) noexcept
      : error_sink(operation, &p, nullptr, ec) {}
  error_sink(const char* operation, const path& p1, const path& p2, system::error_code* ec) noexcept
      : error_sink(operation, &p1, &p2, ec) {}
  // The sink keeps its paths by address; a temporary would be gone when a failure names it.
  error_sink(const char*, const path&&, system::error_code*) = delete;
  error_sink(const char*, const path&&, const path&, system::error_code*) = delete;
  error_sink(const char*, const path&, const path&&, system::error_code*) = delete;

  // An errno value, reported in the system category.
  Result fail(int value) const { return fail(system_code(value)); }
  Result fail(const system::error_code& code) const {
    report_error(operation_, path1_, path2_, code, ec_);
    return failure_value<Result>::get();
  }
  // The same, naming paths that the operation reached on its way instead of its own.
  Result fail(const system::error_code& code, const path& p) const {
    report_error(operation_, &p, nullptr, code, ec_);
    return failure_value<Result>::get();
  }
  Result fail(const system::error_code& code, const path& p1, const path& p2) const {
    report_error(operation_, &p1, &p2, code, ec_);
    return failure_value<Result>::get();
  }

  // This sink, reporting as another operation does (a step that the operation is made of).
  error_sink named(const char* operation) const noexcept {
    error_sink other = *this;
    other.operation_ = operation;
    return other;
  }

  // The caller's code, for the operations that this one is built from.
  system::error_code* code() const noexcept { return ec_; }
  // Whether such an operation has stored a failure in the caller's code.
  bool failed() const noexcept { return ec_ && ec_->failed(); }

 private:
  // Operations clear the caller's code on entry.
  error_sink(const char* operation, const path* p1, const path* p2, system::error_code* ec) noexcept
      : operation_(operation), path1_(p1), path2_(p2), ec_(ec) {
    if (ec_) ec_->clear();
  }

  const char* operation_;
  const path* path1_;
  const path* path2_;
  system::error_code* ec_;
};

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn

#endif
