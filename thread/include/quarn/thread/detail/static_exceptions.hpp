// The two exception objects the library builds at load time and keeps, already allocated, for
// reporting an allocation failure or an unexpected exception without allocating.
#ifndef QUARN_THREAD_DETAIL_STATIC_EXCEPTIONS_HPP
#define QUARN_THREAD_DETAIL_STATIC_EXCEPTIONS_HPP

#include <quarn/exception/exception.hpp>
#include <quarn/thread/visibility.hpp>

#include <exception>
#include <memory>
#include <new>

namespace quarn {
namespace exception_detail {

// T made cloneable: copied to the heap and rethrown with its dynamic type.
template <class T>
class QUARN_SYMBOL_VISIBLE clone_impl : public T, public clone_base {
 public:
  explicit clone_impl(const T& x) : T(x) {}
  clone_impl(const clone_impl&) = default;
  ~clone_impl() noexcept override = default;

  const clone_base* make_copy() const override { return new clone_impl(*this); }
  [[noreturn]] void throw_copy() const override { throw *this; }
};

class QUARN_SYMBOL_VISIBLE bad_alloc_ : public quarn::exception, public std::bad_alloc {
 public:
  bad_alloc_(const char* function, const char* file, int line) noexcept {
    set_origin(function, file, line, -1);
  }
  bad_alloc_(const bad_alloc_&) = default;
  ~bad_alloc_() noexcept override = default;
};

class QUARN_SYMBOL_VISIBLE bad_exception_ : public quarn::exception, public std::bad_exception {
 public:
  bad_exception_(const char* function, const char* file, int line) noexcept {
    set_origin(function, file, line, -1);
  }
  bad_exception_(const bad_exception_&) = default;
  ~bad_exception_() noexcept override = default;
};

}  // namespace exception_detail

using exception_ptr = std::shared_ptr<const exception_detail::clone_base>;

namespace exception_detail {

// The object built for Exception (bad_alloc_ or bad_exception_); the same one on every call.
template <class Exception>
QUARN_THREAD_DECL exception_ptr get_static_exception_object();

extern template QUARN_THREAD_DECL exception_ptr get_static_exception_object<bad_alloc_>();
extern template QUARN_THREAD_DECL exception_ptr get_static_exception_object<bad_exception_>();

}  // namespace exception_detail
}  // namespace quarn

#endif
