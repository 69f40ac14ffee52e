/*
 * Merges the parse results of several sources into one map. store() runs once per source, the
 * strongest first: it parses each option, locks those that do not combine sources and fills in
 * defaults for what is absent. A later source can replace a default but not a locked value.
 * notify() comes after the last store(), since it checks required options and reports the final
 * values. Lookups can fall back to a next map.
 */
#include <quarn/program_options/errors.hpp>
#include <quarn/program_options/options_description.hpp>
#include <quarn/program_options/value_semantic.hpp>
#include <quarn/program_options/variables_map.hpp>
#include <quarn/throw_exception.hpp>

namespace quarn {
namespace program_options {

namespace {

// get() returns a reference, so a missing name needs a lasting object to refer to.
const variable_value empty_variable_value;

}  // namespace

void store(const basic_parsed_options<char>& options, variables_map& xm, bool utf8) {
  // Keys are locked only after the whole source is read. Locking at once would silently skip a
  // repeated option, where parse() has to see it to combine or refuse it.
  std::set<std::string> new_final;
  for (const option& opt : options.options) {
    const std::string& key = opt.string_key;
    if (key.empty() || opt.unregistered || xm.m_final.count(key)) continue;
    const std::string original_token =
        opt.original_tokens.empty() ? std::string() : opt.original_tokens.front();
    try {
      // Options parsed without a description cannot be matched to anything.
      if (!options.description) throw_wrapped(unknown_option(key));
      const option_description& d = options.description->find(key, false, false, false);
      // The cast reaches std::map's operator[], which creates the entry; the map's own operator[]
      // is a read-only lookup.
      variable_value& v = static_cast<std::map<std::string, variable_value>&>(xm)[key];
      // A default left by an earlier store() must be cleared, or parsing would take it for a first
      // occurrence and refuse the real value.
      if (v.from_default()) v = variable_value();
      d.semantic()->parse(v.v, opt.value, utf8);
      v.m_value_semantic = d.semantic();
      // The first source that gives a non-composing option wins.
      if (!d.semantic()->combines_sources()) new_final.insert(key);
    } catch (error_with_option_name& e) {
      // The parsing code below does not know what the user typed, so the context is added here.
      // The bare throw keeps the exception's own type.
      e.attach_context(key, original_token, options.m_options_prefix);
      throw;
    }
  }
  xm.m_final.insert(new_final.begin(), new_final.end());

  if (!options.description) return;
  for (const shared_ptr<option_description>& d : options.description->options()) {
    const std::string key = d->key("");
    // Wildcard options have no key of their own and so no default.
    if (key.empty()) continue;
    const shared_ptr<const value_semantic> semantic = d->semantic();
    if (xm.find(key) == xm.end()) {
      any def;
      if (semantic->store_default(def)) {
        variable_value& v = static_cast<std::map<std::string, variable_value>&>(xm)[key];
        // The flag marks the value as a default, which lets a later source replace it.
        v = variable_value(def, true);
        v.m_value_semantic = semantic;
      }
    }
    if (semantic->must_be_given()) {
      // The most explicit spelling seen so far: "--name" over "-n" over "name".
      const std::string display = d->canonical_display_name(options.m_options_prefix);
      std::string& recorded = xm.m_required[key];
      if (display.size() > recorded.size()) recorded = display;
    }
  }
}

// Reads the UTF-8 copy kept in the wide result, not its wide options.
void store(const basic_parsed_options<wchar_t>& options, variables_map& m) {
  store(options.utf8_encoded_options, m, true);
}

void notify(variables_map& m) { m.notify(); }

// A given value in this map wins. An unset one is looked up in the next map, and a default gives
// way only to a value really given there: default 1 here and a given 5 there yield 5, but a
// default 3 there yields 1.
const variable_value& abstract_variables_map::operator[](const std::string& name) const {
  const variable_value& v = get(name);
  if (v.is_unset() && m_next) return (*m_next)[name];
  if (v.from_default() && m_next) {
    const variable_value& next = (*m_next)[name];
    if (!next.is_unset() && !next.from_default()) return next;
  }
  return v;
}

const variable_value& variables_map::get(const std::string& name) const {
  const const_iterator found = find(name);
  return found == end() ? empty_variable_value : found->second;
}

// The locks must go with the values, or a later store() would skip the keys that were final
// before.
void variables_map::clear() {
  std::map<std::string, variable_value>::clear();
  m_final.clear();
  m_required.clear();
}

// Required options are checked in a first pass, so no notifier runs when one is missing.
void variables_map::notify() {
  for (const auto& [key, display_name] : m_required) {
    const const_iterator found = find(key);
    if (found == end() || found->second.is_unset()) throw_wrapped(required_option(display_name));
  }
  for (const auto& [key, value] : *this) {
    // store() records the semantic with each value it sets; an entry without one has nothing to
    // notify.
    if (!value.m_value_semantic) continue;
    try {
      value.m_value_semantic->notify(value.v);
    } catch (error_with_option_name& e) {
      // Errors raised without knowing the option (a notifier's, a value of the wrong type)
      // still say which option it was.
      if (e.get_option_name().empty()) e.put_option_name(key);
      throw;
    }
  }
}

}  // namespace program_options
}  // namespace quarn
