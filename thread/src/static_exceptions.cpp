#include <quarn/thread/detail/static_exceptions.hpp>

namespace quarn {
namespace exception_detail {
namespace {

// The throw location each object carries: this definition.
template <class Exception>
struct origin;

template <>
struct origin<bad_alloc_> {
  static constexpr const char* function =
      "exception_ptr quarn::exception_detail::get_static_exception_object() [Exception = "
      "quarn::exception_detail::bad_alloc_]";
};

template <>
struct origin<bad_exception_> {
  static constexpr const char* function =
      "exception_ptr quarn::exception_detail::get_static_exception_object() [Exception = "
      "quarn::exception_detail::bad_exception_]";
};

}  // namespace

template <class Exception>
exception_ptr get_static_exception_object() {
  static const exception_ptr object = std::make_shared<const clone_impl<Exception>>(
      Exception(origin<Exception>::function, __FILE__, __LINE__));
  return object;
}

template QUARN_THREAD_DECL exception_ptr get_static_exception_object<bad_alloc_>();
template QUARN_THREAD_DECL exception_ptr get_static_exception_object<bad_exception_>();

namespace {

// Built while the library loads; released by the exit handlers of the function-local statics.
const exception_ptr load_time_objects[] = {get_static_exception_object<bad_alloc_>(),
                                           get_static_exception_object<bad_exception_>()};

}  // namespace
}  // namespace exception_detail
}  // namespace quarn
