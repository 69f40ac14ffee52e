// How a stream shows values: the display mode, the currency and date/time styles, the message
// domain, the time zone and the strftime pattern, kept per stream next to its own flags.
//
//   quarn::locale::ios_info::get(std::cout).display_flags(quarn::locale::flags::currency);
//
// The manipulators in <quarn/locale/format.hpp> and <quarn/locale/message.hpp> set these for you.
#ifndef QUARN_LOCALE_FORMATTING_HPP
#define QUARN_LOCALE_FORMATTING_HPP

#include <cstdint>
#include <ios>
#include <quarn/core/string_view.hpp>
#include <quarn/locale/detail/any_string.hpp>
#include <quarn/locale/visibility.hpp>
#include <string>

namespace quarn {
namespace locale {
namespace flags {

enum display_flags_type : std::uint64_t {
  posix = 0,
  number = 1,
  currency = 2,
  percent = 3,
  date = 4,
  time = 5,
  datetime = 6,
  strftime = 7,
  spellout = 8,
  ordinal = 9,
  display_flags_mask = 0x1F,
};

enum currency_flags_type : std::uint64_t {
  money_default = 0,
  money_iso = 0x20,
  money_national = 0x40,
  currency_flags_mask = 0x60,
};

enum time_flags_type : std::uint64_t {
  time_default = 0,
  time_short = 0x80,
  time_medium = 0x100,
  time_long = 0x180,
  time_full = 0x200,
  time_flags_mask = 0x380,
};

enum date_flags_type : std::uint64_t {
  date_default = 0,
  date_short = 0x400,
  date_medium = 0x800,
  date_long = 0xC00,
  date_full = 0x1000,
  date_flags_mask = 0x1C00,
};

}  // namespace flags

class QUARN_LOCALE_DECL ios_info {
 public:
  ios_info();
  ios_info(const ios_info& other);
  ios_info& operator=(const ios_info& other);
  ~ios_info();

  // The stream's own state, created on first use and copied by std::ios::copyfmt.
  static ios_info& get(std::ios_base& ios);

  void display_flags(unsigned long flags);
  void currency_flags(unsigned long flags);
  void date_flags(unsigned long flags);
  void time_flags(unsigned long flags);
  unsigned long display_flags() const;
  unsigned long currency_flags() const;
  unsigned long date_flags() const;
  unsigned long time_flags() const;

  void domain_id(int id);
  int domain_id() const;

  // Empty means the platform's local time.
  void time_zone(const std::string& tz);
  std::string time_zone() const;

  template <class CharType>
  void date_time_pattern(const std::basic_string<CharType>& pattern) {
    date_time_pattern_.set<CharType>(core::basic_string_view<CharType>(pattern.data(), pattern.size()));
  }
  // Throws std::bad_cast when no pattern of this character type was set.
  template <class CharType>
  std::basic_string<CharType> date_time_pattern() const {
    return date_time_pattern_.get<CharType>();
  }

  void on_imbue();

 private:
  void set_field(std::uint64_t mask, unsigned long value);

  std::uint64_t flags_;
  int domain_id_;
  std::string time_zone_;
  detail::any_string date_time_pattern_;
};

}  // namespace locale
}  // namespace quarn

#endif
