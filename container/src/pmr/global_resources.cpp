// The two stateless singletons and the default-resource pointer. The singletons are built in
// static storage and never destroyed, so resources destroyed late at exit can still use them.
#include <atomic>
#include <new>
#include <quarn/container/pmr/memory_resource.hpp>

namespace quarn {
namespace container {
namespace pmr {

memory_resource::~memory_resource() = default;

namespace {

class new_delete_resource_imp final : public memory_resource {
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (alignment <= max_align) return ::operator new(bytes);
    return ::operator new(bytes, std::align_val_t(alignment));
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
#ifdef __cpp_sized_deallocation
    if (alignment <= max_align) {
      ::operator delete(p, bytes);
    } else {
      ::operator delete(p, bytes, std::align_val_t(alignment));
    }
#else
    // Compilers that leave sized deallocation off (clang before 19) declare only the unsized forms.
    static_cast<void>(bytes);
    if (alignment <= max_align) {
      ::operator delete(p);
    } else {
      ::operator delete(p, std::align_val_t(alignment));
    }
#endif
  }
  bool do_is_equal(const memory_resource& other) const noexcept override {
    return &other == this;
  }
};

class null_memory_resource_imp final : public memory_resource {
  void* do_allocate(std::size_t, std::size_t) override { throw std::bad_alloc(); }
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const memory_resource& other) const noexcept override {
    return &other == this;
  }
};

template <class Resource>
memory_resource* immortal() noexcept {
  alignas(Resource) static unsigned char storage[sizeof(Resource)];
  static Resource* const instance = ::new (static_cast<void*>(storage)) Resource();
  return instance;
}

std::atomic<memory_resource*>& default_resource() noexcept {
  static std::atomic<memory_resource*> resource{new_delete_resource()};
  return resource;
}

}  // namespace

memory_resource* new_delete_resource() noexcept { return immortal<new_delete_resource_imp>(); }

memory_resource* null_memory_resource() noexcept { return immortal<null_memory_resource_imp>(); }

memory_resource* get_default_resource() noexcept { return default_resource().load(); }

memory_resource* set_default_resource(memory_resource* r) noexcept {
  return default_resource().exchange(r != nullptr ? r : new_delete_resource());
}

}  // namespace pmr
}  // namespace container
}  // namespace quarn
