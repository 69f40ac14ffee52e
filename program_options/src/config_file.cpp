// The configuration-file syntax, one line at a time.
#include "ascii_text.hpp"

#include <quarn/program_options/detail/config_file.hpp>
#include <quarn/program_options/detail/convert.hpp>
#include <quarn/program_options/errors.hpp>
#include <quarn/throw_exception.hpp>

namespace quarn {
namespace program_options {
namespace detail {

namespace {

std::string trim_ws(const std::string& s) {
  static const char whitespace[] = " \t\r\n";
  const std::string::size_type first = s.find_first_not_of(whitespace);
  if (first == std::string::npos) return std::string();
  const std::string::size_type last = s.find_last_not_of(whitespace);
  return s.substr(first, last - first + 1);
}


struct null_deleter {
  void operator()(const void*) const noexcept {}
};

}  // namespace

common_config_file_iterator::common_config_file_iterator(
    const std::set<std::string>& allowed_options, bool allow_unregistered)
    : m_at_end(false), allowed_options(allowed_options), m_allow_unregistered(allow_unregistered) {
  for (const std::string& name : allowed_options) add_option(name.c_str());
}

void common_config_file_iterator::add_option(const char* name) {
  const std::string s(name);
  if (s.empty() || s.back() != '*') return;
  const std::string prefix = s.substr(0, s.size() - 1);

  // Two wildcards where one prefix begins the other would claim the same names.
  const std::set<std::string>::const_iterator successor = allowed_prefixes.lower_bound(prefix);
  const std::string* conflict = nullptr;
  if (successor != allowed_prefixes.begin()) {
    const std::string& predecessor = *std::prev(successor);
    if (starts_with(prefix, predecessor)) conflict = &predecessor;
  }
  if (!conflict && successor != allowed_prefixes.end() && starts_with(*successor, prefix))
    conflict = &*successor;
  if (conflict)
    throw_wrapped(error("options '" + s + "' and '" + *conflict +
                        "*' will both match the same arguments from the configuration file"));
  allowed_prefixes.insert(prefix);
}

bool common_config_file_iterator::allowed_option(const std::string& name) const {
  if (allowed_options.count(name)) return true;
  // Prefixes never begin one another, so only the largest one sorting before the name can.
  const std::set<std::string>::const_iterator i = allowed_prefixes.lower_bound(name);
  return i != allowed_prefixes.begin() && starts_with(name, *std::prev(i));
}

void common_config_file_iterator::get() {
  std::string line;
  for (;;) {
    if (!next_line(line)) {
      m_at_end = true;
      return;
    }
    // Editors on some systems begin a UTF-8 file with a byte-order mark (a wide stream decodes
    // it to U+FEFF, which to_internal turns back into the same bytes). Before the first option
    // or section it can only be that mark, never part of a name.
    if (m_value.string_key.empty() && m_prefix.empty() && starts_with(line, "\xEF\xBB\xBF"))
      line.erase(0, 3);
    // Comments have no escape: everything from the first "#" on goes.
    const std::string::size_type comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    const std::string s = trim_ws(line);
    if (s.empty()) continue;

    if (s.front() == '[' && s.back() == ']') {
      // "[]" returns to the names without a section.
      m_prefix = s.substr(1, s.size() - 2);
      if (!m_prefix.empty() && m_prefix.back() != '.') m_prefix += '.';
      continue;
    }

    const std::string::size_type equal = s.find('=');
    if (equal == std::string::npos)
      throw_wrapped(invalid_config_file_syntax(s, invalid_syntax::bad_config_line));
    const std::string name = m_prefix + trim_ws(s.substr(0, equal));
    const std::string value = trim_ws(s.substr(equal + 1));

    const bool registered = allowed_option(name);
    if (!registered && !m_allow_unregistered) throw_wrapped(unknown_option(name));

    m_value.string_key = name;
    m_value.value.assign(1, value);
    m_value.original_tokens.assign({name, value});
    m_value.unregistered = !registered;
    return;
  }
}

template <class charT>
basic_config_file_iterator<charT>::basic_config_file_iterator(
    std::basic_istream<charT>& is, const std::set<std::string>& allowed_options,
    bool allow_unregistered)
    : common_config_file_iterator(allowed_options, allow_unregistered),
      is(&is, null_deleter()) {
  get();
}

template <class charT>
bool basic_config_file_iterator<charT>::next_line(std::string& s) {
  std::basic_string<charT> line;
  if (!std::getline(*is, line, is->widen('\n'))) return false;
  s = to_internal(line);
  return true;
}

template class basic_config_file_iterator<char>;
template class basic_config_file_iterator<wchar_t>;

}  // namespace detail
}  // namespace program_options
}  // namespace quarn
