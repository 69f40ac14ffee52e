/*
 * Turns declared option names into searchable descriptions and finds the one a typed name means.
 * An option_description splits its name text into long names and one short name, and match()
 * grades a typed name as none, partial or exact. options_description keeps its options in one flat
 * vector, including those that come from added groups, so find_nothrow() needs a single scan; a
 * parallel vector of flags tells print() which entries a group prints itself. add_options() hands
 * out a helper whose call operator adds one option and returns the helper, so calls can be
 * chained.
 */
#include "ascii_text.hpp"

#include <quarn/program_options/cmdline.hpp>
#include <quarn/program_options/options_description.hpp>
#include <quarn/throw_exception.hpp>

#include <algorithm>

namespace quarn {
namespace program_options {

namespace {

using detail::ascii_lower;
using detail::starts_with;

// long_name() returns a reference, so an option without long names needs a string that outlives
// the call.
const std::string empty_string;

}  // namespace

const unsigned options_description::m_default_line_length = 80;

option_description::option_description(const char* names, const value_semantic* s)
    : m_value_semantic(s) {
  set_names(names);
}

option_description::option_description(const char* names, const value_semantic* s,
                                       const char* description)
    : m_description(description), m_value_semantic(s) {
  set_names(names);
}

// Replaces all names with the comma-separated pieces of the text: "help,h" gives the long name
// "help" and the short name "-h", and "a,b,c" gives the long names "a" and "b" and the short name
// "-c". A single piece stays a long name even when it is one character long.
option_description& option_description::set_names(const char* names) {
  m_long_names.clear();
  m_short_name.clear();
  const std::string text(names);
  std::string::size_type start = 0;
  while (start < text.size()) {
    const std::string::size_type comma = text.find(',', start);
    const std::string::size_type end = comma == std::string::npos ? text.size() : comma;
    m_long_names.push_back(text.substr(start, end - start));
    // Without a further comma, end is the text size, so start passes it and the loop ends. After
    // "help," start equals the size, which is why no empty last piece appears.
    start = end + 1;
  }
  // A leading comma has left an empty first piece, a trailing one nothing. A final piece of
  // one character is the short name.
  if (m_long_names.size() >= 2 && m_long_names.back().size() == 1) {
    // The dash is stored with the short name, so match() expects "-h" rather than "h", and key()
    // returns "-h" for an option that has no long name.
    m_short_name = "-" + m_long_names.back();
    m_long_names.pop_back();
    // For ",h" the empty first piece is all that remains. It has to go, because key() and the
    // display methods take an empty vector to mean that there is only a short name.
    if (m_long_names.size() == 1 && m_long_names.front().empty()) m_long_names.clear();
  }
  return *this;
}

// An exact match ends the search through the long names, while a partial one is only remembered,
// since a later name may still match exactly.
option_description::match_result option_description::match(const std::string& option,
                                                            bool partial, bool long_any_case,
                                                            bool short_any_case) const {
  match_result result = match_none;
  const std::string typed = long_any_case ? ascii_lower(option) : option;
  for (const std::string& long_name : m_long_names) {
    const std::string name = long_any_case ? ascii_lower(long_name) : long_name;
    if (name.empty()) continue;
    // A name ending in '*' is a wildcard: "set*" accepts "setting". This holds even when partial
    // is false, and the grade stays partial so that an option with the exact name wins in
    // find_nothrow().
    if (result == match_none && name.back() == '*' &&
        starts_with(typed, name.substr(0, name.size() - 1)))
      result = match_partial;
    if (name == typed) {
      result = match_exact;
      break;
    }
    if (partial && starts_with(name, typed)) result = match_partial;
  }
  // The short name is tried after a partial long match too, because an exact short match outranks
  // it. It has its own case flag, so the typed text is folded again from the original.
  if (result != match_exact) {
    const std::string short_name = short_any_case ? ascii_lower(m_short_name) : m_short_name;
    const std::string typed_short = short_any_case ? ascii_lower(option) : option;
    if (!short_name.empty() && short_name == typed_short) result = match_exact;
  }
  return result;
}

// The name a value is stored under. A wildcard option returns the typed name itself, a reference
// to the argument that must not be used after the argument is gone; store() passes "" to recognise
// such options by the empty result.
const std::string& option_description::key(const std::string& option) const {
  if (m_long_names.empty()) return m_short_name;
  if (m_long_names.front().find('*') != std::string::npos) return option;
  return m_long_names.front();
}

// The style is compared as a whole, so a combination of flags falls through to the plain stored
// name. For "help,h", allow_long gives "--help" and allow_slash_for_short gives "/h".
std::string option_description::canonical_display_name(int style) const {
  if (!m_long_names.empty()) {
    if (style == command_line_style::allow_long_disguise) return "-" + m_long_names.front();
    if (style == command_line_style::allow_long) return "--" + m_long_names.front();
  }
  // Two characters are the dash and the letter. The stored dash is cut off before the prefix of
  // the style is added.
  if (m_short_name.size() == 2) {
    if (style == command_line_style::allow_dash_for_short) return "-" + m_short_name.substr(1);
    if (style == command_line_style::allow_slash_for_short) return "/" + m_short_name.substr(1);
  }
  return m_long_names.empty() ? m_short_name : m_long_names.front();
}

const std::string& option_description::long_name() const {
  return m_long_names.empty() ? empty_string : m_long_names.front();
}

// The pointer leads into this object's own vector, so set_names() invalidates it.
std::pair<const std::string*, std::size_t> option_description::long_names() const {
  if (m_long_names.empty()) return {nullptr, 0};
  return {m_long_names.data(), m_long_names.size()};
}

// Shows the first long name only: "help,h" becomes "-h [ --help ]" and "help" becomes "--help".
std::string option_description::format_name() const {
  if (!m_short_name.empty()) {
    if (m_long_names.empty()) return m_short_name;
    return m_short_name + " [ --" + m_long_names.front() + " ]";
  }
  return "--" + long_name();
}

std::string option_description::format_parameter() const {
  if (m_value_semantic && m_value_semantic->max_tokens() != 0) return m_value_semantic->name();
  return "";
}

options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const char* description) {
  owner->add(make_shared<option_description>(name, new untyped_value(true), description));
  return *this;
}

options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const value_semantic* s) {
  owner->add(make_shared<option_description>(name, s));
  return *this;
}

options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const value_semantic* s, const char* description) {
  owner->add(make_shared<option_description>(name, s, description));
  return *this;
}

// The layout limits the option column to line_length - min_description_length - 1, plus one: 80
// and 40 give at most 40. The minimum must be below the line length, or the unsigned limit wraps
// around and caps nothing.
options_description::options_description(unsigned line_length,
                                         unsigned min_description_length)
    : m_line_length(line_length), m_min_description_length(min_description_length) {}

options_description::options_description(const std::string& caption, unsigned line_length,
                                         unsigned min_description_length)
    : m_caption(caption),
      m_line_length(line_length),
      m_min_description_length(min_description_length) {}

// Both vectors must grow together, since print() uses one index for the two.
options_description& options_description::add(shared_ptr<option_description> desc) {
  m_options.push_back(std::move(desc));
  belong_to_group.push_back(false);
  return *this;
}

// Keeps a copy of the group for printing and lists its options here for searching. Options added
// to desc afterwards do not reach this object. One level of copying is enough, because
// desc.m_options already holds the options of its own groups.
options_description& options_description::add(const options_description& desc) {
  groups.push_back(make_shared<options_description>(desc));
  for (const shared_ptr<option_description>& option : desc.m_options) {
    m_options.push_back(option);
    belong_to_group.push_back(true);
  }
  return *this;
}

options_description_easy_init options_description::add_options() {
  return options_description_easy_init(this);
}

const option_description& options_description::find(const std::string& name, bool approx,
                                                    bool long_ignore_case,
                                                    bool short_ignore_case) const {
  const option_description* found =
      find_nothrow(name, approx, long_ignore_case, short_ignore_case);
  if (!found) throw_wrapped(unknown_option());
  return *found;
}

// Returns null for an unknown name, yet throws when the name is ambiguous. With "verbose" and
// "version" and approx set, "ver" throws and "verb" finds "verbose".
const option_description* options_description::find_nothrow(const std::string& name,
                                                             bool approx,
                                                             bool long_ignore_case,
                                                             bool short_ignore_case) const {
  const option_description* found = nullptr;
  std::vector<std::string> approximate_matches;
  std::vector<std::string> full_matches;
  for (const shared_ptr<option_description>& option : m_options) {
    const option_description::match_result r =
        option->match(name, approx, long_ignore_case, short_ignore_case);
    if (r == option_description::match_none) continue;
    if (r == option_description::match_exact) {
      full_matches.push_back(option->key(name));
      found = option.get();
    } else {
      approximate_matches.push_back(option->key(name));
      // A partial match must not displace an exact one found earlier in the list.
      if (full_matches.empty()) found = option.get();
    }
  }
  if (full_matches.size() > 1) throw_wrapped(ambiguous_option(full_matches));
  // One exact name wins over any number of abbreviations.
  if (full_matches.empty() && approximate_matches.size() > 1)
    throw_wrapped(ambiguous_option(approximate_matches));
  return found;
}

}  // namespace program_options
}  // namespace quarn
