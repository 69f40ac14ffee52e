// Narrow UTF-8 collation where the platform has only the wide one: both strings are decoded and
// compared by the wide facet.
#include <cstdint>
#include <quarn/locale/encoding_utf.hpp>

#include "std/std_facets.hpp"

namespace quarn {
namespace locale {
namespace impl_std {
namespace {

class utf8_collator_from_wide final : public std::collate<char> {
 public:
  explicit utf8_collator_from_wide(const std::string& name) : named_(name.c_str()) {}

 protected:
  int do_compare(const char* lb, const char* le, const char* rb, const char* re) const override {
    const std::wstring left = conv::utf_to_utf<wchar_t>(lb, le);
    const std::wstring right = conv::utf_to_utf<wchar_t>(rb, re);
    return wide().compare(left.data(), left.data() + left.size(), right.data(),
                          right.data() + right.size());
  }

  long do_hash(const char* b, const char* e) const override {
    const std::wstring text = conv::utf_to_utf<wchar_t>(b, e);
    return wide().hash(text.data(), text.data() + text.size());
  }

  // Each unit of the wide key becomes four bytes, most significant first, so that byte order
  // of the keys is the order of the wide keys.
  std::string do_transform(const char* b, const char* e) const override {
    const std::wstring text = conv::utf_to_utf<wchar_t>(b, e);
    const std::wstring key = wide().transform(text.data(), text.data() + text.size());
    std::string result;
    result.reserve(key.size() * 4);
    for (const wchar_t unit : key) {
      const auto value = static_cast<std::uint32_t>(unit);
      for (int shift = 24; shift >= 0; shift -= 8)
        result += static_cast<char>((value >> shift) & 0xFF);
    }
    return result;
  }

 private:
  const std::collate<wchar_t>& wide() const { return std::use_facet<std::collate<wchar_t>>(named_); }

  std::locale named_;
};

}  // namespace

std::locale add_utf8_collate_from_wide(const std::locale& base, const std::string& name) {
  return std::locale(base, new utf8_collator_from_wide(name));
}

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn
