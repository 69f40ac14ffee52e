// Configuration files and the environment as sources of options, and the wide parse result.
#include "ascii_text.hpp"

#include <quarn/program_options/detail/config_file.hpp>
#include <quarn/program_options/detail/convert.hpp>
#include <quarn/program_options/detail/prefix_name_mapper.hpp>
#include <quarn/program_options/errors.hpp>
#include <quarn/program_options/parsers.hpp>
#include <quarn/throw_exception.hpp>

#include <fstream>
#include <unistd.h>

// POSIX leaves this declaration to the program. It has to stand outside the namespaces to name the
// C library's variable.
extern char** environ;

namespace quarn {
namespace program_options {

namespace {

// Values and original tokens are widened, but string_key stays narrow, so the key is the same in
// both forms of the result.
woption woption_from_option(const option& opt) {
  woption result;
  result.string_key = opt.string_key;
  result.position_key = opt.position_key;
  result.unregistered = opt.unregistered;
  for (const std::string& value : opt.value) result.value.push_back(from_utf8(value));
  for (const std::string& token : opt.original_tokens)
    result.original_tokens.push_back(from_utf8(token));
  return result;
}

}  // namespace

namespace detail {

prefix_name_mapper::prefix_name_mapper(const std::string& prefix) : prefix(prefix) {}

// An empty result means that the variable is not wanted, and parse_environment() skips it. With
// the prefix "APP_", "APP_LEVEL" becomes "level", while "HOME" and a bare "APP_" both become
// empty.
std::string prefix_name_mapper::operator()(const std::string& name) const {
  if (!starts_with(name, prefix)) return std::string();
  return ascii_lower(name.substr(prefix.size()));
}

}  // namespace detail

// Keeps the whole narrow result beside the widened options, because the wide store() reads
// utf8_encoded_options alone. Changing the wide options afterwards does not change what is stored.
basic_parsed_options<wchar_t>::basic_parsed_options(const basic_parsed_options<char>& po)
    : description(po.description),
      utf8_encoded_options(po),
      m_options_prefix(po.m_options_prefix) {
  for (const option& opt : po.options) options.push_back(woption_from_option(opt));
}

template <class charT>
basic_parsed_options<charT> parse_config_file(std::basic_istream<charT>& is,
                                              const options_description& desc,
                                              bool allow_unregistered) {
  // Holds the first long name of each option; further long names are not entered.
  std::set<std::string> allowed_options;
  for (const shared_ptr<option_description>& d : desc.options()) {
    if (d->long_name().empty())
      throw_wrapped(
          error("abbreviated option names are not permitted in options configuration files"));
    allowed_options.insert(d->long_name());
  }

  // Options are collected in narrow form for both character types. The return statement then
  // copies them for char, or goes through the widening constructor above for wchar_t.
  basic_parsed_options<char> result(&desc);
  // A default-constructed iterator serves as the end mark.
  const detail::basic_config_file_iterator<charT> end;
  for (detail::basic_config_file_iterator<charT> i(is, allowed_options, allow_unregistered);
       i != end; ++i)
    result.options.push_back(*i);
  return basic_parsed_options<charT>(result);
}

template <class charT>
basic_parsed_options<charT> parse_config_file(const char* filename,
                                              const options_description& desc,
                                              bool allow_unregistered) {
  std::basic_ifstream<charT> stream(filename);
  if (!stream) throw_wrapped(reading_file(filename));
  basic_parsed_options<charT> result = parse_config_file(stream, desc, allow_unregistered);
  // A read error ends the input like the end of the file would; it must not pass for one.
  if (stream.bad()) throw_wrapped(reading_file(filename));
  return result;
}

// The template bodies exist in this source file only, so callers elsewhere link against these
// instantiations for char and wchar_t.
template QUARN_PROGRAM_OPTIONS_DECL basic_parsed_options<char> parse_config_file(
    std::basic_istream<char>&, const options_description&, bool);
template QUARN_PROGRAM_OPTIONS_DECL basic_parsed_options<wchar_t> parse_config_file(
    std::basic_istream<wchar_t>&, const options_description&, bool);
// The character type cannot be deduced from a const char* file name, so it is spelled out here and
// callers must do the same.
template QUARN_PROGRAM_OPTIONS_DECL basic_parsed_options<char> parse_config_file<char>(
    const char*, const options_description&, bool);
template QUARN_PROGRAM_OPTIONS_DECL basic_parsed_options<wchar_t> parse_config_file<wchar_t>(
    const char*, const options_description&, bool);

// The mapper decides which variables count: an empty result skips the variable, and any other name
// must belong to an option in desc or the whole parse fails. Abbreviations are not accepted,
// though a wildcard name such as "set*" still matches.
parsed_options parse_environment(const options_description& desc,
                                 const function_n<std::string(std::string)>& name_mapper) {
  parsed_options result(&desc);
  // environ itself can be null, for instance after clearenv(), so it is tested before its first
  // entry.
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text(*entry);
    const std::string::size_type equal = text.find('=');
    // The first '=' splits the entry: "A=b=c" has the name "A" and the value "b=c". Without any
    // '=', the whole text is the name and the value is empty.
    const std::string name = text.substr(0, equal);
    const std::string option_name = name_mapper(name);
    if (option_name.empty()) continue;
    // Checked here, where the variable's name is still known: store() could only name the
    // option, which the user never typed.
    if (desc.find_nothrow(option_name, false, false, false) == nullptr)
      throw_wrapped(unknown_option(option_name + " (from environment variable " + name + ")"));
    option opt;
    opt.string_key = option_name;
    opt.value.push_back(equal == std::string::npos ? std::string() : text.substr(equal + 1));
    result.options.push_back(std::move(opt));
  }
  return result;
}

parsed_options parse_environment(const options_description& desc, const std::string& prefix) {
  return parse_environment(desc, detail::prefix_name_mapper(prefix));
}

// prefix must not be null, since a std::string is built from it.
parsed_options parse_environment(const options_description& desc, const char* prefix) {
  return parse_environment(desc, std::string(prefix));
}

}  // namespace program_options
}  // namespace quarn
