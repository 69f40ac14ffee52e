// The text of variable_value::as<T>() reading a value of another type.
#include <quarn/program_options/variables_map.hpp>

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace quarn {
namespace program_options {

namespace {

std::string demangled(const char* name) {
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> result(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 ? result.get() : name;
}

// The type as a programmer writes it: demangled, with the standard strings under their short
// names ("std::vector<std::string, std::allocator<std::string> >").
std::string type_name(const std::type_info& type) {
  std::string name = demangled(type.name());
  const std::pair<const std::type_info&, const char*> strings[] = {
      {typeid(std::string), "std::string"}, {typeid(std::wstring), "std::wstring"}};
  for (const auto& [string_type, short_name] : strings) {
    const std::string long_name = demangled(string_type.name());
    for (std::string::size_type at = name.find(long_name); at != std::string::npos;
         at = name.find(long_name, at + std::strlen(short_name)))
      name.replace(at, long_name.size(), short_name);
  }
  return name;
}

}  // namespace

bad_value_cast::bad_value_cast(const std::type_info& requested, const std::type_info* held)
    : m_message("quarn::program_options::variable_value::as<" + type_name(requested) + ">: " +
                (held != nullptr ? "the value has type " + type_name(*held)
                                 : std::string("there is no value (the option was not given and "
                                               "has no default)"))) {}

const char* bad_value_cast::what() const noexcept { return m_message.c_str(); }

}  // namespace program_options
}  // namespace quarn
