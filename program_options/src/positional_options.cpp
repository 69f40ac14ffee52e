/*
 * Maps the position of an unnamed argument to an option name, with fixed places first and an
 * optional trailing name for all the rest.
 */
#include <quarn/program_options/positional_options.hpp>

#include <limits>

namespace quarn {
namespace program_options {

// add("in", 2) and add("out", -1) give positions 0 and 1 to "in" and later ones to "out". Other
// counts below 1 add nothing.
positional_options_description& positional_options_description::add(const char* name,
                                                                     int max_count) {
  if (max_count == -1) {
    m_trailing = name;
  } else if (max_count > 0) {
    m_names.insert(m_names.end(), static_cast<std::size_t>(max_count), name);
  }
  return *this;
}

unsigned positional_options_description::max_total_count() const {
  if (!m_trailing.empty()) return std::numeric_limits<unsigned>::max();
  return static_cast<unsigned>(m_names.size());
}

// Past the fixed places the result is empty if no trailing name was set.
const std::string& positional_options_description::name_for_position(unsigned position) const {
  return position < m_names.size() ? m_names[position] : m_trailing;
}

}  // namespace program_options
}  // namespace quarn
