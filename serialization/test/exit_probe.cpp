// A module that registers a descriptor, casters (with a shortcut) and a serializer, and can
// unregister them later: the registry lifetime test calls that after exit has destroyed the
// library's registries.
#include <quarn/archive/detail/archive_kinds.hpp>
#include <quarn/archive/detail/archive_serializer_map.hpp>
#include <quarn/serialization/extended_type_info_typeid.hpp>
#include <quarn/serialization/void_cast.hpp>

#include <typeinfo>

namespace {

namespace qs = quarn::serialization;

struct probe_a {};
struct probe_b {};
struct probe_c {};

class descriptor : public qs::typeid_system::extended_type_info_typeid_0 {
 public:
  descriptor(const std::type_info& type, const char* key) : extended_type_info_typeid_0(key) {
    type_register(type);
    key_register();
  }
  ~descriptor() override {
    key_unregister();
    type_unregister();
  }
  void* create_instance() const override { return nullptr; }
  void delete_instance(void*) const override {}
};

class caster : public qs::void_cast_detail::void_caster {
 public:
  caster(const qs::extended_type_info& derived, const qs::extended_type_info& base)
      : void_caster(&derived, &base, 8) {
    recursive_register();
  }
  ~caster() override { recursive_unregister(); }
  bool crosses_virtual_base() const override { return false; }
  const void* to_base(const void* t) const override { return t; }
  const void* to_derived(const void* t) const override { return t; }
};

class serializer : public quarn::archive::detail::basic_serializer {
 public:
  explicit serializer(const qs::extended_type_info& type) : basic_serializer(type) {
    quarn::archive::detail::archive_serializer_map<quarn::archive::text_oarchive>::insert(this);
  }
  ~serializer() override {
    quarn::archive::detail::archive_serializer_map<quarn::archive::text_oarchive>::erase(this);
  }
};

struct probe {
  descriptor a{typeid(probe_a), "exit_probe.a"};
  descriptor b{typeid(probe_b), "exit_probe.b"};
  descriptor c{typeid(probe_c), "exit_probe.c"};
  caster c_to_b{c, b};
  caster b_to_a{b, a};
  serializer s{a};
};

// A plain pointer, so that exit leaves the probe for the late handler to destroy.
probe* registered = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) bool exit_probe_register() {
  registered = new probe;
  return qs::extended_type_info::find("exit_probe.c") == &registered->c &&
         qs::void_upcast(registered->c, registered->a, registered) != nullptr;
}

extern "C" __attribute__((visibility("default"))) void exit_probe_unregister() {
  delete registered;
  registered = nullptr;
}
