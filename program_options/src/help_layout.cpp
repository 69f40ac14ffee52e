// Help text: a first column of option names as wide as the widest entry (within limits), and
// descriptions word-wrapped in the rest of the line.
//
// Arithmetic on widths is unsigned 32-bit on purpose: a first column wider than the line makes
// the description width wrap around to a huge value, which means "do not wrap".
#include <quarn/program_options/options_description.hpp>
#include <quarn/throw_exception.hpp>

#include <algorithm>
#include <cstdint>
#include <ostream>

namespace quarn {
namespace program_options {

namespace {

std::string option_column(const option_description& option) {
  return "  " + option.format_name() + ' ' + option.format_parameter();
}

void pad(std::ostream& os, std::size_t count) { os << std::string(count, ' '); }

// One paragraph of a description. indent is the first column width, line_length the width left
// for the description. A tab in the paragraph marks where continuation lines start.
void format_paragraph(std::ostream& os, std::string paragraph, std::uint32_t indent,
                      std::uint32_t line_length) {
  std::uint32_t paragraph_indent = 0;
  const std::string::size_type tab = paragraph.find('\t');
  if (tab != std::string::npos) {
    if (paragraph.find('\t', tab + 1) != std::string::npos)
      throw_wrapped(error("Only one tab per paragraph is allowed in the options description"));
    paragraph.erase(tab, 1);
    if (tab < line_length) paragraph_indent = static_cast<std::uint32_t>(tab);
  }

  // No room at all for the description (a line just as wide as the first column): wrapping
  // could never make progress, so the paragraph goes out whole.
  if (line_length == 0 || paragraph.size() < line_length) {
    os << paragraph;
    return;
  }

  std::uint32_t width = line_length;
  std::string::size_type line_begin = 0;
  const std::string::size_type end = paragraph.size();
  bool first_line = true;
  while (line_begin < end) {
    // A single space that opens a continuation line would show as a misaligned indent.
    if (!first_line && paragraph[line_begin] == ' ' && line_begin + 1 < end &&
        paragraph[line_begin + 1] != ' ')
      ++line_begin;

    std::string::size_type line_end = line_begin + std::min<std::string::size_type>(width, end - line_begin);
    // Break after the last space instead of inside a word, unless that wastes half the line.
    if (paragraph[line_end - 1] != ' ' && line_end < end && paragraph[line_end] != ' ') {
      const std::string::size_type last_space = paragraph.rfind(' ', line_end - 1);
      if (last_space != std::string::npos && last_space >= line_begin &&
          line_end - (last_space + 1) < width / 2)
        line_end = last_space + 1;
    }

    os.write(paragraph.data() + line_begin, static_cast<std::streamsize>(line_end - line_begin));

    if (first_line) {
      indent += paragraph_indent;
      width -= paragraph_indent;
      first_line = false;
    }
    if (line_end != end) {
      os << '\n';
      pad(os, indent);
    }
    line_begin = line_end;
  }
}

void format_description(std::ostream& os, const std::string& description,
                        std::uint32_t first_column_width, std::uint32_t line_length) {
  const std::uint32_t description_width =
      line_length > 1 ? line_length - 1 - first_column_width : line_length - first_column_width;
  std::string::size_type begin = 0;
  for (;;) {
    const std::string::size_type newline = description.find('\n', begin);
    const std::string::size_type end = newline == std::string::npos ? description.size() : newline;
    format_paragraph(os, description.substr(begin, end - begin), first_column_width,
                     description_width);
    if (newline == std::string::npos) break;
    os << '\n';
    pad(os, first_column_width);
    begin = newline + 1;
  }
}

void format_one(std::ostream& os, const option_description& option,
                std::uint32_t first_column_width, std::uint32_t line_length) {
  const std::string column = option_column(option);
  os << column;
  if (option.description().empty()) return;
  if (column.size() < first_column_width) {
    pad(os, first_column_width - column.size());
  } else {
    os << '\n';
    pad(os, first_column_width);
  }
  format_description(os, option.description(), first_column_width, line_length);
}

}  // namespace

unsigned options_description::get_option_column_width() const {
  std::uint32_t width = 23;
  for (const shared_ptr<option_description>& option : m_options)
    width = std::max<std::uint32_t>(width, static_cast<std::uint32_t>(option_column(*option).size()));
  for (const shared_ptr<options_description>& group : groups)
    width = std::max<std::uint32_t>(width, group->get_option_column_width());
  // Leave at least the minimal room for descriptions.
  const std::uint32_t limit = m_line_length - m_min_description_length - 1;
  return std::min(width, limit) + 1;
}

void options_description::print(std::ostream& os, unsigned width) const {
  if (!m_caption.empty()) os << m_caption << ":\n";
  if (width == 0) width = get_option_column_width();
  for (std::size_t i = 0; i < m_options.size(); ++i) {
    if (belong_to_group[i]) continue;
    format_one(os, *m_options[i], width, m_line_length);
    os << '\n';
  }
  for (const shared_ptr<options_description>& group : groups) {
    os << '\n';
    group->print(os, width);
  }
}

std::ostream& operator<<(std::ostream& os, const options_description& desc) {
  desc.print(os);
  return os;
}

}  // namespace program_options
}  // namespace quarn
