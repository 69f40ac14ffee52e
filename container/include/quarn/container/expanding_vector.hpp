// A vector that, when full, first asks its allocator to grow the block in place, and moves its
// elements to a new block only when that fails. With adaptive_allocator a vector at the end of
// the heap keeps growing where it is: no copies, and pointers to its elements stay valid.
//
//   quarn::container::expanding_vector<int> v;
//   for (int i = 0; i < 1000000; ++i) v.push_back(i);
//   // v.in_place_expansions() of the growths took no copy
#ifndef QUARN_CONTAINER_EXPANDING_VECTOR_HPP
#define QUARN_CONTAINER_EXPANDING_VECTOR_HPP

#include <cstddef>
#include <memory>
#include <new>
#include <quarn/container/adaptive_allocator.hpp>
#include <type_traits>
#include <utility>

namespace quarn {
namespace container {

template <class T, class Allocator = adaptive_allocator<T>>
class expanding_vector {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;

  expanding_vector() noexcept(noexcept(Allocator())) = default;
  explicit expanding_vector(const Allocator& allocator) noexcept : allocator_(allocator) {}
  expanding_vector(const expanding_vector&) = delete;
  expanding_vector& operator=(const expanding_vector&) = delete;
  ~expanding_vector() { release(); }

  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  size_type size() const noexcept { return size_; }
  size_type capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  T& operator[](size_type i) noexcept { return data_[i]; }
  const T& operator[](size_type i) const noexcept { return data_[i]; }
  iterator begin() noexcept { return data_; }
  iterator end() noexcept { return data_ + size_; }
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept { return data_ + size_; }

  // Growths served in place, and growths that moved the elements to a new block.
  size_type in_place_expansions() const noexcept { return in_place_; }
  size_type relocations() const noexcept { return relocations_; }

  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity_) grow(size_ + 1);
    T* slot = ::new (static_cast<void*>(data_ + size_)) T(std::forward<Args>(args)...);
    ++size_;
    return *slot;
  }

  void pop_back() noexcept { data_[--size_].~T(); }

  void reserve(size_type n) {
    if (n > capacity_) grow(n);
  }

  void clear() noexcept {
    std::destroy(data_, data_ + size_);
    size_ = 0;
  }

 private:
  // Doubles the capacity (at least `needed`): in place when the allocator can give at least
  // half again as much, else by moving. A smaller in-place step would only bring the next
  // growth sooner.
  void grow(size_type needed) {
    const size_type preferred = capacity_ * 2 > needed ? capacity_ * 2 : needed;
    const size_type least = capacity_ + capacity_ / 2 > needed ? capacity_ + capacity_ / 2 : needed;
    if (data_ != nullptr) {
      size_type received = 0;
      if (allocator_.expand_in_place(data_, least, preferred, received)) {
        capacity_ = received;
        ++in_place_;
        return;
      }
    }
    const auto block = allocator_.allocate_at_least(preferred);
    if (data_ != nullptr) {
      std::uninitialized_move(data_, data_ + size_, block.ptr);
      std::destroy(data_, data_ + size_);
      allocator_.deallocate(data_, capacity_);
      ++relocations_;
    }
    data_ = block.ptr;
    capacity_ = block.count;
  }

  void release() noexcept {
    if (data_ == nullptr) return;
    clear();
    allocator_.deallocate(data_, capacity_);
  }

  Allocator allocator_;
  T* data_ = nullptr;
  size_type size_ = 0;
  size_type capacity_ = 0;
  size_type in_place_ = 0;
  size_type relocations_ = 0;
};

}  // namespace container
}  // namespace quarn

#endif
