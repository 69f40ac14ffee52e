// The shared-from-this link of an object owned through std::shared_ptr, kept as a named weak
// reference so that its owner can set it explicitly and an expired link is reported as
// quarn::bad_weak_ptr.
#ifndef QUARN_THREAD_DETAIL_ENABLE_SHARED_FROM_THIS_HPP
#define QUARN_THREAD_DETAIL_ENABLE_SHARED_FROM_THIS_HPP

#include <quarn/smart_ptr/bad_weak_ptr.hpp>
#include <quarn/throw_exception.hpp>

#include <memory>

namespace quarn {

template <class T>
class enable_shared_from_this {
 public:
  // An owning reference; throws a wrapped quarn::bad_weak_ptr once every owner has let go.
  std::shared_ptr<T> shared_from_this() const {
    std::shared_ptr<T> self = weak_self.lock();
    if (!self) throw_wrapped(bad_weak_ptr());
    return self;
  }

  // Binds the link to the reference that owns this object; done once, by whoever creates it.
  void link_owner(const std::shared_ptr<T>& owner) noexcept { weak_self = owner; }

 protected:
  enable_shared_from_this() noexcept = default;
  enable_shared_from_this(const enable_shared_from_this&) noexcept {}
  enable_shared_from_this& operator=(const enable_shared_from_this&) noexcept { return *this; }
  ~enable_shared_from_this() = default;

 private:
  mutable std::weak_ptr<T> weak_self;
};

}  // namespace quarn

#endif
