// Exceptions thrown by the memory resources and the allocator, directly (not wrapped).
#ifndef QUARN_CONTAINER_EXCEPTIONS_HPP
#define QUARN_CONTAINER_EXCEPTIONS_HPP

#include <exception>
#include <quarn/container/visibility.hpp>

namespace quarn {
namespace container {

// Holds a static message; what() returns it, or "unknown quarn::container exception" when null.
class QUARN_CONTAINER_DECL exception : public std::exception {
 public:
  explicit exception(const char* message = nullptr) noexcept : message_(message) {}
  ~exception() override;
  const char* what() const noexcept override;

 private:
  const char* message_;
};

// A request whose size cannot be represented once the bookkeeping is added to it.
class QUARN_CONTAINER_DECL bad_alloc : public exception {
 public:
  bad_alloc() noexcept : exception("quarn::container::bad_alloc thrown") {}
  ~bad_alloc() override;
};

}  // namespace container
}  // namespace quarn

#endif
