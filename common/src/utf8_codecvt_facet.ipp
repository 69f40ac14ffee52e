// Definitions of the UTF-8 conversion facet; see <quarn/detail/utf8_codecvt_facet.hpp> for how
// a library instantiates it in its own namespace.

#include <cstdint>
#include <limits>

QUARN_UTF8_BEGIN_NAMESPACE

namespace {

// Lead-byte marker by number of continuation bytes.
constexpr unsigned char utf8_lead_marker[6] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

bool utf8_is_invalid_lead(unsigned char byte) {
  return (byte >= 0x80 && byte <= 0xBF) || byte == 0xFE || byte == 0xFF;
}

}  // namespace

utf8_codecvt_facet::utf8_codecvt_facet(std::size_t refs)
    : std::codecvt<wchar_t, char, std::mbstate_t>(refs) {}

utf8_codecvt_facet::~utf8_codecvt_facet() = default;

unsigned int utf8_codecvt_facet::get_octet_count(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xF8 && lead <= 0xFB) return 5;
  if (lead >= 0xFC && lead <= 0xFD) return 6;
  return 1;
}

unsigned int utf8_codecvt_facet::get_cont_octet_out_count(wchar_t word) {
  const auto value = static_cast<std::uint32_t>(word);
  if (value <= 0x7F) return 0;
  if (value <= 0x7FF) return 1;
  if (value <= 0xFFFF) return 2;
  if (value <= 0x1FFFFF) return 3;
  if (value <= 0x3FFFFFF) return 4;
  return 5;
}

std::codecvt_base::result utf8_codecvt_facet::do_in(std::mbstate_t&, const char* from,
                                                    const char* from_end, const char*& from_next,
                                                    wchar_t* to, wchar_t* to_end,
                                                    wchar_t*& to_next) const {
  while (from != from_end && to != to_end) {
    const auto lead = static_cast<unsigned char>(*from);
    if (utf8_is_invalid_lead(lead)) {
      from_next = from;
      to_next = to;
      return error;
    }
    const unsigned int count = get_octet_count(lead);
    std::uint32_t value = lead - utf8_lead_marker[count - 1];
    const char* next = from + 1;
    for (unsigned int i = 1; i < count; ++i, ++next) {
      if (next == from_end) {
        from_next = from;  // the whole sequence is read again when more input arrives
        to_next = to;
        return partial;
      }
      const auto byte = static_cast<unsigned char>(*next);
      if (byte < 0x80 || byte > 0xBF) {
        from_next = next;
        to_next = to;
        return error;
      }
      value = value * 64 + (byte - 0x80u);
    }
    *to++ = static_cast<wchar_t>(value);
    from = next;
  }
  from_next = from;
  to_next = to;
  return from == from_end ? ok : partial;
}

std::codecvt_base::result utf8_codecvt_facet::do_out(std::mbstate_t&, const wchar_t* from,
                                                     const wchar_t* from_end,
                                                     const wchar_t*& from_next, char* to,
                                                     char* to_end, char*& to_next) const {
  while (from != from_end && to != to_end) {
    const auto value = static_cast<std::uint32_t>(*from);
    const unsigned int continuation = get_cont_octet_out_count(*from);
    if (static_cast<std::size_t>(to_end - to) < continuation + 1) {
      from_next = from;
      to_next = to;
      return partial;
    }
    *to++ = static_cast<char>(utf8_lead_marker[continuation] + (value >> (6 * continuation)));
    for (unsigned int i = continuation; i-- > 0;)
      *to++ = static_cast<char>(0x80 + ((value >> (6 * i)) & 0x3F));
    ++from;
  }
  from_next = from;
  to_next = to;
  return from == from_end ? ok : partial;
}

std::codecvt_base::result utf8_codecvt_facet::do_unshift(std::mbstate_t&, char* to, char*,
                                                         char*& to_next) const {
  to_next = to;
  return ok;
}

int utf8_codecvt_facet::do_encoding() const noexcept { return 0; }

bool utf8_codecvt_facet::do_always_noconv() const noexcept { return false; }

int utf8_codecvt_facet::do_length(std::mbstate_t&, const char* from, const char* from_end,
                                  std::size_t max) const {
  const char* position = from;
  for (std::size_t characters = 0; characters < max && position != from_end; ++characters) {
    const unsigned int count = get_octet_count(static_cast<unsigned char>(*position));
    if (static_cast<std::size_t>(from_end - position) < count) break;
    if (position - from > std::numeric_limits<int>::max() - 6) break;  // the result is an int
    position += count;
  }
  return static_cast<int>(position - from);
}

int utf8_codecvt_facet::do_max_length() const noexcept { return 6; }

QUARN_UTF8_END_NAMESPACE
