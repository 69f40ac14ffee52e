// Descriptors, casters and serializers of other modules are often destroyed after the
// library's registries at exit. Their unregistration must then do nothing, safely.
//
// The test process is not linked with the library: it registers an exit handler first and
// loads the library afterwards (through a module that uses it), so the handler runs after the
// library's registries have been destroyed, and unregisters the module's objects then.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

void (*unregister_probe)() = nullptr;

void unregister_after_the_registries() {
  unregister_probe();
  std::fputs("unregistered after the registries\n", stderr);
}

void load_register_and_exit() {
  std::atexit(&unregister_after_the_registries);
  void* module = dlopen(QUARN_EXIT_PROBE, RTLD_NOW);
  if (module == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    std::_Exit(2);
  }
  auto register_probe = reinterpret_cast<bool (*)()>(dlsym(module, "exit_probe_register"));
  unregister_probe = reinterpret_cast<void (*)()>(dlsym(module, "exit_probe_unregister"));
  if (register_probe == nullptr || unregister_probe == nullptr || !register_probe()) std::_Exit(3);
  std::exit(0);
}

TEST(RegistryLifetime, UnregisterAfterTheRegistriesAreDestroyed) {
  EXPECT_EXIT(load_register_and_exit(), ::testing::ExitedWithCode(0), "unregistered after the registries");
}

}  // namespace
