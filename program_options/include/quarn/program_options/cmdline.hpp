// Command-line styles: which forms of options the command-line parser recognises.
#ifndef QUARN_PROGRAM_OPTIONS_CMDLINE_HPP
#define QUARN_PROGRAM_OPTIONS_CMDLINE_HPP

namespace quarn {
namespace program_options {
namespace command_line_style {

enum style_t {
  // "--name", "--name=value", "--name value".
  allow_long = 1,
  // Short options, with dashes ("-x") and/or slashes ("/x").
  allow_short_options = 2,
  allow_dash_for_short = 4,
  allow_slash_for_short = 8,
  // At least one of each pair must be set for long and for short options; both value forms
  // are accepted either way.
  long_allow_adjacent = 16,
  long_allow_next = 32,
  short_allow_adjacent = 64,
  short_allow_next = 128,
  // "-abc" for the switches -a, -b and -c.
  allow_grouping = 256,
  // "--verb" for --verbose when no other long name begins with it.
  allow_abbreviation = 512,
  long_any_case = 1024,
  short_any_case = 2048,
  // "-name" (and with slashes "/name") for --name.
  allow_long_disguise = 4096,
  standard_style = allow_short_options | allow_dash_for_short | allow_long | long_allow_adjacent |
               long_allow_next | short_allow_adjacent | short_allow_next | allow_grouping |
               allow_abbreviation
};

}  // namespace command_line_style
}  // namespace program_options
}  // namespace quarn

#endif
