// Thrown when a weak reference to an object that no longer exists is locked.
#ifndef QUARN_SMART_PTR_BAD_WEAK_PTR_HPP
#define QUARN_SMART_PTR_BAD_WEAK_PTR_HPP

#include <quarn/config/visibility.hpp>

#include <exception>

namespace quarn {

class QUARN_SYMBOL_VISIBLE bad_weak_ptr : public std::exception {
 public:
  const char* what() const noexcept override { return "tr1::bad_weak_ptr"; }
};

}  // namespace quarn

#endif
