// Any bytes as a catalog file: building the narrow and wide facets either succeeds or throws
// std::runtime_error, and lookups on a built facet never fail. The first byte picks the
// locale's encoding (file used in place, or converted) and the domain's source encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale>
#include <quarn/locale/gnu_gettext.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace gg = quarn::locale::gnu_gettext;

namespace {

template <class CharType>
void look_up(const gg::messages_info& info, const std::vector<std::basic_string<CharType>>& ids) {
  std::locale loc;
  try {
    loc = std::locale(std::locale::classic(), gg::create_messages_facet<CharType>(info));
  } catch (const std::runtime_error&) {
    return;
  }
  const auto& facet = std::use_facet<quarn::locale::message_format<CharType>>(loc);
  const long long counts[] = {0, 1, 2, 5, 11, 101, -1, std::numeric_limits<long long>::min(),
                              std::numeric_limits<long long>::max()};
  std::basic_string<CharType> buffer;
  for (const auto& id : ids) {
    for (const auto& context : ids) {
      static_cast<void>(facet.get(0, context.c_str(), id.c_str()));
      for (const long long n : counts) static_cast<void>(facet.get(0, context.c_str(), id.c_str(), n));
    }
    static_cast<void>(facet.get(0, nullptr, id.c_str()));
    for (const long long n : counts) static_cast<void>(facet.get(0, nullptr, id.c_str(), n));
    static_cast<void>(facet.convert(0, id.c_str(), buffer));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<char> image(reinterpret_cast<const char*>(data) + 1,
                                reinterpret_cast<const char*>(data) + size);
  gg::messages_info info;
  info.language = "xx";
  info.encoding = (data[0] & 1) != 0 ? "ISO-8859-1" : "UTF-8";
  info.paths = {"/fuzz"};
  gg::messages_info::domain domain;
  domain.name = "app";
  domain.encoding = (data[0] & 2) != 0 ? "ISO-8859-1" : "UTF-8";
  info.domains.push_back(domain);
  info.callback = [&image](const std::string&, const std::string&) { return image; };
  // The last bytes of the input stand for keys that may be in it.
  const std::string tail = image.size() > 8 ? std::string(image.end() - 8, image.end()).c_str() : "";
  look_up<char>(info, {"", "Hello", "Open", "menu", "a", "file", tail});
  look_up<wchar_t>(info, {L"", L"Hello", L"Open", L"menu", L"a", L"file"});
  return 0;
}
