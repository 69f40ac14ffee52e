// Splits a format string into text and placeholders. The string is outside data: every read
// is bounded by its length, and a malformed placeholder ends the output instead of guessing.
#include <quarn/locale/detail/format_parser.hpp>
#include <quarn/locale/format.hpp>
#include <quarn/locale/formatting.hpp>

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

template <class CharType>
void write_placeholder(std::basic_ostream<CharType>& out,
                       const std::vector<option<CharType>>& options,
                       const format_argument<CharType>* arguments, std::size_t count) {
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
  const int position = parser.get_position();
  try {
    if (position >= 0 && static_cast<std::size_t>(position) < count)
      arguments[position].writer(out, arguments[position].object);
  } catch (...) {
    parser.restore();
    throw;
  }
  parser.restore();
}

template <class CharType>
void write_text(std::basic_ostream<CharType>& out, const CharType* pattern, std::size_t length,
                const format_argument<CharType>* arguments, std::size_t count) {
  const CharType* p = pattern;
  const CharType* const end = pattern + length;
  std::vector<option<CharType>> options;
  while (p != end) {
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
    write_placeholder(out, options, arguments, count);
  }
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
