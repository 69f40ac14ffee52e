/*
 * Copies the parsed locale's parts, the domain options and the search paths into one
 * messages_info, then builds a catalog facet from it for the requested character type and adds
 * that to base.
 */
#include "messages/std_messages.hpp"

#include <quarn/locale/gnu_gettext.hpp>

namespace quarn {
namespace locale {
namespace impl_std {

std::locale add_messages(const std::locale& base, char_facet_t type, const util::locale_data& data,
                         const std::vector<std::string>& domains,
                         const std::vector<std::string>& paths) {
  gnu_gettext::messages_info info;
  info.language = data.language();
  info.country = data.country();
  info.variant = data.variant();
  info.encoding = data.encoding();
  // Each entry is built from its whole option string, so "app/UTF-8" is not split here.
  for (const std::string& option : domains) info.domains.emplace_back(option);
  info.paths = paths;
  switch (type) {
    case char_facet_t::narrow:
      // If the factory returned null, this constructor would give a plain copy of base.
      return std::locale(base, gnu_gettext::create_messages_facet<char>(info));
    case char_facet_t::wide:
      return std::locale(base, gnu_gettext::create_messages_facet<wchar_t>(info));
    default:
      return base;
  }
}

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn
