// Every member that touches the pool record holds the mutex, the queries included: they read
// free lists and counters that other threads change.
#include <quarn/container/pmr/synchronized_pool_resource.hpp>

namespace quarn {
namespace container {
namespace pmr {

namespace {

// Unlocking in the destructor also covers the path where an allocation throws while the mutex is
// held.
class lock_guard {
 public:
  explicit lock_guard(pthread_mutex_t& mutex) noexcept : mutex_(mutex) { pthread_mutex_lock(&mutex_); }
  lock_guard(const lock_guard&) = delete;
  lock_guard& operator=(const lock_guard&) = delete;
  ~lock_guard() { pthread_mutex_unlock(&mutex_); }

 private:
  pthread_mutex_t& mutex_;
};

}  // namespace

// The other constructors delegate here, so the mutex is initialised exactly once. A null upstream
// is replaced by the default resource inside pool_.
synchronized_pool_resource::synchronized_pool_resource(const pool_options& options,
                                                       memory_resource* upstream) noexcept
    : pool_(options, upstream) {
  pthread_mutex_init(&mutex_, nullptr);
}
// The default resource is read at construction; changing it later does not affect this object.
synchronized_pool_resource::synchronized_pool_resource() noexcept
    : synchronized_pool_resource(pool_options(), get_default_resource()) {}
synchronized_pool_resource::synchronized_pool_resource(memory_resource* upstream) noexcept
    : synchronized_pool_resource(pool_options(), upstream) {}
synchronized_pool_resource::synchronized_pool_resource(const pool_options& options) noexcept
    : synchronized_pool_resource(options, get_default_resource()) {}

// Takes no lock, so no other thread may still be using the object. The destructor of pool_ runs
// afterwards and frees the pool array.
synchronized_pool_resource::~synchronized_pool_resource() {
  pool_.release();
  pthread_mutex_destroy(&mutex_);
}

// The lock protects only the bookkeeping: blocks that other threads still hold become invalid too.
void synchronized_pool_resource::release() noexcept {
  lock_guard lock(mutex_);
  pool_.release();
}

memory_resource* synchronized_pool_resource::upstream_resource() const noexcept {
  lock_guard lock(mutex_);
  return pool_.upstream_resource();
}
pool_options synchronized_pool_resource::options() const noexcept {
  lock_guard lock(mutex_);
  return pool_.options();
}
std::size_t synchronized_pool_resource::pool_count() const noexcept {
  lock_guard lock(mutex_);
  return pool_.pool_count();
}
std::size_t synchronized_pool_resource::pool_index(std::size_t bytes) const noexcept {
  lock_guard lock(mutex_);
  return pool_.pool_index(bytes);
}
std::size_t synchronized_pool_resource::pool_next_blocks_per_chunk(std::size_t pool_idx) const noexcept {
  lock_guard lock(mutex_);
  return pool_.pool_next_blocks_per_chunk(pool_idx);
}
// Needs no lock, because the size follows from the index alone.
std::size_t synchronized_pool_resource::pool_block(std::size_t pool_idx) noexcept {
  return detail::pool_resource::pool_block(pool_idx);
}
std::size_t synchronized_pool_resource::pool_cached_blocks(std::size_t pool_idx) const noexcept {
  lock_guard lock(mutex_);
  return pool_.pool_cached_blocks(pool_idx);
}

// The mutex stays held during calls to upstream, so a slow upstream delays every other thread
// here, and one that called back into this resource would lock the same mutex twice.
void* synchronized_pool_resource::do_allocate(std::size_t bytes, std::size_t alignment) {
  lock_guard lock(mutex_);
  return pool_.allocate(bytes, alignment);
}
void synchronized_pool_resource::do_deallocate(void* p, std::size_t bytes, std::size_t alignment) {
  lock_guard lock(mutex_);
  pool_.deallocate(p, bytes, alignment);
}
// Compares addresses only, so it needs no lock; memory must go back to the very object that
// supplied it.
bool synchronized_pool_resource::do_is_equal(const memory_resource& other) const noexcept {
  return &other == this;
}

}  // namespace pmr
}  // namespace container
}  // namespace quarn
