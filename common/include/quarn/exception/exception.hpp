// The mix-in carried by every wrapped exception: where it was thrown from, and a counted
// pointer to attached information.
#ifndef QUARN_EXCEPTION_EXCEPTION_HPP
#define QUARN_EXCEPTION_EXCEPTION_HPP

#include <quarn/config/visibility.hpp>

namespace quarn {
namespace exception_detail {

// Attached information, shared between copies of an exception by reference counting.
class QUARN_SYMBOL_VISIBLE error_info_container {
 public:
  virtual void retain() const noexcept = 0;
  // Returns true when the container destroyed itself.
  virtual bool drop() const noexcept = 0;
  // A new container holding copies of the information, with a count of one.
  virtual error_info_container* make_copy() const = 0;

 protected:
  ~error_info_container() = default;
};

// Lets an exception be copied to the heap and rethrown with its dynamic type.
class QUARN_SYMBOL_VISIBLE clone_base {
 public:
  virtual const clone_base* make_copy() const = 0;
  [[noreturn]] virtual void throw_copy() const = 0;
  virtual ~clone_base() noexcept = default;
};

}  // namespace exception_detail

class QUARN_SYMBOL_VISIBLE exception {
 public:
  // The throw location; null or -1 when unknown.
  const char* throw_function() const noexcept { return origin_function_; }
  const char* throw_file() const noexcept { return origin_file_; }
  int throw_line() const noexcept { return origin_line_; }
  int throw_column() const noexcept { return origin_column_; }

 protected:
  exception() noexcept = default;
  exception(const exception& other) noexcept
      : info_(other.info_),
        origin_function_(other.origin_function_),
        origin_file_(other.origin_file_),
        origin_line_(other.origin_line_),
        origin_column_(other.origin_column_) {
    if (info_) info_->retain();
  }
  exception& operator=(const exception& other) noexcept {
    if (other.info_) other.info_->retain();
    release_info();
    info_ = other.info_;
    origin_function_ = other.origin_function_;
    origin_file_ = other.origin_file_;
    origin_line_ = other.origin_line_;
    origin_column_ = other.origin_column_;
    return *this;
  }
  inline virtual ~exception() noexcept = 0;

  void set_origin(const char* function, const char* file, int line, int column) noexcept {
    origin_function_ = function;
    origin_file_ = file;
    origin_line_ = line;
    origin_column_ = column;
  }
  // Gives this exception a deep copy of other's information (null stays null).
  void copy_info_from(const exception& other) {
    exception_detail::error_info_container* copy =
        other.info_ ? other.info_->make_copy() : nullptr;
    release_info();
    info_ = copy;
  }

 private:
  void release_info() noexcept {
    if (info_ && info_->drop()) info_ = nullptr;
  }

  exception_detail::error_info_container* info_ = nullptr;
  const char* origin_function_ = nullptr;
  const char* origin_file_ = nullptr;
  int origin_line_ = -1;
  int origin_column_ = -1;
};

inline exception::~exception() noexcept { release_info(); }

}  // namespace quarn

#endif
