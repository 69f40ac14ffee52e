// Splits a format string into text and placeholders. The string is outside data: every read
// is bounded by its length, and a malformed placeholder ends the output instead of guessing.
#include <quarn/locale/detail/format_parser.hpp>
#include <quarn/locale/format.hpp>
#include <quarn/locale/formatting.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "formatting/bounded_output.hpp"

namespace quarn {
namespace locale {
namespace detail {
namespace {

template <class CharType>
struct option {
  std::basic_string<CharType> key;
  std::basic_string<CharType> value;
};

template <class CharType>
class placeholder_reader {
 public:
  placeholder_reader(const CharType* begin, const CharType* end) : p_(begin), end_(end) {}

  // Reads the options after '{' up to and past the closing '}'; false when it is missing.
  bool read(std::vector<option<CharType>>& options) {
    for (;;) {
      option<CharType> current;
      current.key = trimmed(until_any('=', ',', '}'));
      if (p_ == end_) return false;
      if (*p_ == '=') {
        ++p_;
        skip_spaces();
        if (p_ != end_ && *p_ == '\'') {
          if (!quoted(current.value)) return false;
          skip_spaces();
        } else {
          current.value = trimmed(until_any(',', '}', '}'));
        }
        if (p_ == end_ || (*p_ != ',' && *p_ != '}')) return false;
      }
      options.push_back(std::move(current));
      if (*p_++ == '}') return true;
    }
  }

  const CharType* position() const { return p_; }

 private:
  std::basic_string<CharType> until_any(char a, char b, char c) {
    const CharType* start = p_;
    while (p_ != end_ && *p_ != a && *p_ != b && *p_ != c) ++p_;
    return std::basic_string<CharType>(start, p_);
  }

  // After the opening quote: text up to the closing one, '' standing for a quote.
  bool quoted(std::basic_string<CharType>& out) {
    ++p_;
    for (;;) {
      if (p_ == end_) return false;
      if (*p_ == '\'') {
        if (p_ + 1 != end_ && p_[1] == '\'') {
          out += *p_;
          p_ += 2;
          continue;
        }
        ++p_;
        return true;
      }
      out += *p_++;
    }
  }

  void skip_spaces() {
    while (p_ != end_ && *p_ == ' ') ++p_;
  }

  static std::basic_string<CharType> trimmed(const std::basic_string<CharType>& s) {
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && s[first] == ' ') ++first;
    while (last > first && s[last - 1] == ' ') --last;
    return s.substr(first, last - first);
  }

  const CharType* p_;
  const CharType* end_;
};

// Option keys and values are ASCII; other characters never match one.
template <class CharType>
std::string narrow(const std::basic_string<CharType>& s) {
  std::string result;
  result.reserve(s.size());
  for (const CharType c : s)
    result += (static_cast<unsigned long>(c) < 0x80) ? static_cast<char>(c) : '\x7F';
  return result;
}

template <class CharType>
void imbue_stream(void* stream, const std::locale& loc) {
  static_cast<std::basic_ostream<CharType>*>(stream)->imbue(loc);
}

// One call writes at most 16 characters for each character of its pattern and of the first
// output of each argument, and 1 Mi characters more: enough for any sensible message, while a
// pattern that repeats wide placeholders or a long argument cannot fill the memory.
constexpr std::size_t output_factor = 16;
constexpr std::size_t output_allowance = std::size_t{1} << 20;

// The arguments of one call and what their output may add to the limit: the first output of
// each argument is the program's own data and passes; repeating it counts.
template <class CharType>
class argument_writer {
 public:
  argument_writer(const format_argument<CharType>* arguments, std::size_t count,
                  bounded_output<CharType>* bounded)
      : arguments_(arguments), count_(count), bounded_(bounded), written_(count, false) {}

  void write(std::basic_ostream<CharType>& out, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= count_) return;
    const auto index = static_cast<std::size_t>(position);
    const format_argument<CharType>& argument = arguments_[index];
    if (bounded_ == nullptr || written_[index]) {
      argument.writer(out, argument.object);
      return;
    }
    written_[index] = true;
    bounded_->unlimited(true);
    const std::size_t before = bounded_->written();
    try {
      argument.writer(out, argument.object);
    } catch (...) {
      bounded_->unlimited(false);
      throw;
    }
    bounded_->unlimited(false);
    bounded_->raise_limit(output_factor * (bounded_->written() - before));
  }

 private:
  const format_argument<CharType>* arguments_;
  std::size_t count_;
  bounded_output<CharType>* bounded_;
  std::vector<bool> written_;
};

template <class CharType>
void write_placeholder(std::basic_ostream<CharType>& out,
                       const std::vector<option<CharType>>& options,
                       argument_writer<CharType>& arguments) {
  format_parser parser(out, &out, &imbue_stream<CharType>);
  for (const option<CharType>& o : options) {
    const std::string key = narrow(o.key);
    if (key == "ftime" || key == "strftime") {
      ios_info& info = ios_info::get(out);
      info.display_flags(flags::strftime);
      info.date_time_pattern(o.value);
    } else {
      parser.set_one_flag(key, narrow(o.value));
    }
  }
  try {
    arguments.write(out, parser.get_position());
  } catch (...) {
    parser.restore();
    throw;
  }
  parser.restore();
}

template <class CharType>
void write_pieces(std::basic_ostream<CharType>& out, const CharType* pattern, std::size_t length,
                  argument_writer<CharType>& arguments, const bounded_output<CharType>* bounded) {
  const CharType* p = pattern;
  const CharType* const end = pattern + length;
  std::vector<option<CharType>> options;
  while (p != end && (bounded == nullptr || !bounded->exceeded())) {
    const CharType* text = p;
    while (p != end && *p != '{' && *p != '}') ++p;
    out.write(text, p - text);
    if (p == end) break;
    const bool doubled = p + 1 != end && p[1] == *p;
    if (*p == '}' || doubled) {
      out.put(*p);
      p += doubled ? 2 : 1;
      continue;
    }
    placeholder_reader<CharType> reader(p + 1, end);
    options.clear();
    if (!reader.read(options)) return;
    p = reader.position();
    write_placeholder(out, options, arguments);
  }
}

// What one call writes goes through a bounded_output. A stream that is already failed or has
// no buffer writes nothing anyway.
template <class CharType>
void write_text(std::basic_ostream<CharType>& out, const CharType* pattern, std::size_t length,
                const format_argument<CharType>* arguments, std::size_t count) {
  if (!out.good() || out.rdbuf() == nullptr) {
    argument_writer<CharType> unbounded(arguments, count, nullptr);
    write_pieces<CharType>(out, pattern, length, unbounded, nullptr);
    return;
  }
  bounded_output<CharType> bounded(out.rdbuf(), output_allowance);
  bounded.raise_limit(output_factor * length);
  argument_writer<CharType> writer(arguments, count, &bounded);
  try {
    bounded_stream<CharType> redirected(out, bounded);
    write_pieces(out, pattern, length, writer, &bounded);
    redirected.finish();
  } catch (...) {
    if (!bounded.exceeded()) throw;
  }
  if (bounded.exceeded())
    throw std::length_error("quarn::locale::format: output longer than " +
                            std::to_string(bounded.limit()) +
                            " characters, the limit for a pattern of " + std::to_string(length) +
                            " characters and its arguments");
}

}  // namespace

template <>
void write_format<char>(std::basic_ostream<char>& out, const char* pattern, std::size_t length,
                        const format_argument<char>* arguments, std::size_t count) {
  write_text(out, pattern, length, arguments, count);
}

template <>
void write_format<wchar_t>(std::basic_ostream<wchar_t>& out, const wchar_t* pattern,
                           std::size_t length, const format_argument<wchar_t>* arguments,
                           std::size_t count) {
  write_text(out, pattern, length, arguments, count);
}

}  // namespace detail
}  // namespace locale
}  // namespace quarn
