/*
 * Keeps the exception destructors out of line and makes what() fall back to a fixed text when the
 * message pointer is null.
 */
#include <quarn/container/exceptions.hpp>

namespace quarn {
namespace container {

exception::~exception() = default;

const char* exception::what() const noexcept {
  return message_ != nullptr ? message_ : "unknown quarn::container exception";
}

bad_alloc::~bad_alloc() = default;

}  // namespace container
}  // namespace quarn
