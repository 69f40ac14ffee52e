// Names for positional arguments, by position.
//
//   positional_options_description pos;
//   pos.add("input", 1).add("extra", -1);   // first argument: input; all later ones: extra
#ifndef QUARN_PROGRAM_OPTIONS_POSITIONAL_OPTIONS_HPP
#define QUARN_PROGRAM_OPTIONS_POSITIONAL_OPTIONS_HPP

#include <quarn/program_options/visibility.hpp>

#include <string>
#include <vector>

namespace quarn {
namespace program_options {

class QUARN_PROGRAM_OPTIONS_DECL positional_options_description {
 public:
  positional_options_description() = default;

  // The next max_count positions take name; -1 gives it every position after the others.
  positional_options_description& add(const char* name, int max_count);

  // 0xFFFFFFFF when a name takes all remaining positions.
  unsigned max_total_count() const;
  const std::string& name_for_position(unsigned position) const;

 private:
  std::vector<std::string> m_names;
  std::string m_trailing;
};

}  // namespace program_options
}  // namespace quarn

#endif
