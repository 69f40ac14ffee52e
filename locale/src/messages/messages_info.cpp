/*
 * Turns a locale's parts and the search paths into an ordered list of catalog folders, and splits
 * a domain option into name and encoding.
 */
#include <quarn/locale/gnu_gettext.hpp>

namespace quarn {
namespace locale {
namespace gnu_gettext {
namespace {

// Parts of a folder name: nothing that could lead into another folder.
bool is_folder_part(const std::string& part) {
  // An empty part passes, so that country and variant may be absent; the caller checks for an
  // empty language itself.
  for (const char c : part) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

messages_info::domain::domain() = default;

messages_info::domain::domain(const std::string& option) {
  // The first slash divides: "app/latin1" gives app and latin1, while "app" alone gives app and
  // UTF-8.
  const std::size_t slash = option.find('/');
  if (slash == std::string::npos) {
    name = option;
    encoding = "UTF-8";
  } else {
    name = option.substr(0, slash);
    encoding = option.substr(slash + 1);
  }
}

messages_info::messages_info() : language("C"), category_folder("LC_MESSAGES") {}

std::vector<std::string> messages_info::get_lang_folders() const {
  std::vector<std::string> folders;
  if (language.empty() || !is_folder_part(language) || !is_folder_part(country) ||
      !is_folder_part(variant))
    return folders;
  // Most specific first: de, AT and euro give de_AT@euro, de@euro, de_AT, de.
  if (!country.empty() && !variant.empty())
    folders.push_back(language + "_" + country + "@" + variant);
  if (!variant.empty()) folders.push_back(language + "@" + variant);
  if (!country.empty()) folders.push_back(language + "_" + country);
  folders.push_back(language);
  return folders;
}

std::vector<std::string> messages_info::get_catalog_paths() const {
  std::vector<std::string> result;
  // Folders are the outer loop, so de_AT under the last path still comes before de under the
  // first.
  for (const std::string& folder : get_lang_folders())
    for (const std::string& path : paths) result.push_back(path + "/" + folder + "/" + category_folder);
  return result;
}

}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn
