/*
 * Supplies the error category that turns future error codes into text. A single constant object at
 * namespace scope implements it, and future_category() hands out a reference to that object.
 */
#include <quarn/thread/future_error.hpp>

namespace quarn {
namespace thread_detail {

class future_error_category final : public system::error_category {
 public:
  constexpr future_error_category() noexcept = default;

  const char* name() const noexcept override { return "future"; }

  std::string message(int ev) const override {
    switch (static_cast<future_errc>(ev)) {
      case future_errc::broken_promise:
        return "The associated promise has been destructed prior to the associated state "
               "becoming ready.";
      case future_errc::future_already_retrieved:
        return "The future has already been retrieved from the promise or packaged_task.";
      case future_errc::promise_already_satisfied:
        return "The state of the promise has already been set.";
      case future_errc::no_state:
        return "Operation not permitted on an object without an associated state.";
    }
    // Reached when ev matches none of the cases, since an error code can carry an arbitrary int.
    return "unspecified future_errc value\n";
  }

  using system::error_category::message;
};

namespace {
// The constexpr constructor lets this object be initialised at compile time, so future_category()
// already works while other files' static objects are being constructed.
const future_error_category instance;
}  // namespace

}  // namespace thread_detail

const system::error_category& future_category() noexcept { return thread_detail::instance; }

}  // namespace quarn
