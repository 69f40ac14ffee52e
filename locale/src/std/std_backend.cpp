// The "std" backend: facets from the standard library's named locales, and the library's own
// where the standard ones cannot serve (UTF-8 from wide facets).
#include "std/std_backend.hpp"

#include <cwchar>
#include <locale>
#include <quarn/locale/date_time_facet.hpp>
#include <quarn/locale/util.hpp>
#include <quarn/locale/util/locale_data.hpp>
#include <string>
#include <vector>

#include "messages/std_messages.hpp"
#include "std/locale_name_safety.hpp"
#include "std/std_facets.hpp"
#include "util/info_facet.hpp"

namespace quarn {
namespace locale {
namespace impl_std {
namespace {

// How the narrow facets reach UTF-8.
enum class utf8_support {
  utf8_mode_none,       // the locale is not UTF-8
  utf8_mode_native,     // the platform has the UTF-8 locale itself
  utf8_mode_from_wide,  // UTF-8 narrow facets made from the wide ones of a related locale
};

bool is_usable(const std::string& name) {
  if (!is_plain_name(name)) return false;
  try {
    std::locale probe(name.c_str());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A C library may compare strings well but make sort keys that disagree (or the reverse): the
// platform's narrow UTF-8 collation is kept only when "a" and "b" come out in one strict order
// by both comparison and sort keys.
bool collates_soundly(const std::collate<char>& collate) {
  const char a = 'a';
  const char b = 'b';
  const bool a_first = collate.compare(&a, &a + 1, &b, &b + 1) < 0;
  const bool b_first = collate.compare(&b, &b + 1, &a, &a + 1) < 0;
  if (a_first == b_first) return false;
  const std::string a_key = collate.transform(&a, &a + 1);
  const std::string b_key = collate.transform(&b, &b + 1);
  return a_first ? a_key < b_key : b_key < a_key;
}

class std_localization_backend final : public localization_backend {
 public:
  std_localization_backend() = default;

  localization_backend* clone_backend() const override {
    auto* copy = new std_localization_backend();
    copy->locale_id_ = locale_id_;
    copy->use_ansi_encoding_ = use_ansi_encoding_;
    copy->domains_ = domains_;
    copy->paths_ = paths_;
    return copy;
  }

  void put_option(const std::string& name, const std::string& value) override {
    stale_ = true;
    if (name == "locale")
      locale_id_ = value;
    else if (name == "use_ansi_encoding")
      use_ansi_encoding_ = value == "true";
    else if (name == "message_application")
      domains_.push_back(value);
    else if (name == "message_path")
      paths_.push_back(value);
  }

  void reset_options() override {
    stale_ = true;
    locale_id_.clear();
    use_ansi_encoding_ = false;
    domains_.clear();
    paths_.clear();
  }

  std::locale add_facets(const std::locale& base, category_t category,
                         char_facet_t type) override {
    prepare();
    if (category == cat_information)
      return util::create_info(base, requested_name_, platform_fallback_);
    if (category == cat_codepage) return add_codepage(base, type);
    if (category == cat_collation) return add_collation(base, type);
    if (category == cat_calendar) return util::install_gregorian_calendar(base, data_.country());
    if (category == cat_convert || category == cat_formatting || category == cat_parsing)
      return add_formatting_facets(base, category, type, effective_name_, facet_source());
    if (category == cat_message) return add_messages(base, type, data_, domains_, paths_);
    return base;
  }

 private:
  void prepare() {
    if (!stale_) return;
    stale_ = false;
    requested_name_ = locale_id_.empty() ? util::get_system_locale(!use_ansi_encoding_) : locale_id_;
    bool parsed = data_.parse(requested_name_);
    // Parts that could name another folder never reach the file system.
    if (!has_plain_parts(data_)) {
      data_.reset();
      parsed = false;
    }
    // Falling back to a C locale is only news for a name that asked for something else.
    const bool asked_for_c = parsed && data_.language() == "C";
    if (!data_.is_utf8()) {
      utf_mode_ = utf8_support::utf8_mode_none;
      const bool usable = is_usable(requested_name_);
      effective_name_ = usable ? requested_name_ : "C";
      platform_fallback_ = !usable && !asked_for_c;
    } else if (is_usable(requested_name_)) {
      utf_mode_ = utf8_support::utf8_mode_native;
      effective_name_ = requested_name_;
      platform_fallback_ = false;
    } else {
      utf_mode_ = utf8_support::utf8_mode_from_wide;
      util::locale_data variant = data_;
      // Other spellings of the name first, then the C locales.
      const std::vector<std::string> candidates = {
          variant.encoding("UTF-8").to_string(), variant.encoding("utf8", false).to_string(),
          variant.encoding("").to_string(), "C.UTF-8", "C.utf8", "C"};
      const std::size_t first_c_locale = 3;
      platform_fallback_ = !asked_for_c;
      for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (is_usable(candidates[i])) {
          effective_name_ = candidates[i];
          platform_fallback_ = i >= first_c_locale && !asked_for_c;
          break;
        }
      }
    }
  }

  std::locale add_codepage(const std::locale& base, char_facet_t type) const {
    if (utf_mode_ == utf8_support::utf8_mode_from_wide) return util::create_utf8_codecvt(base, type);
    switch (type) {
      case char_facet_t::narrow:
        return std::locale(base, new std::codecvt<char, char, std::mbstate_t>());
      case char_facet_t::wide:
        return std::locale(base,
                           new std::codecvt_byname<wchar_t, char, std::mbstate_t>(effective_name_));
      default:
        return base;
    }
  }

  std::locale add_collation(const std::locale& base, char_facet_t type) const {
    switch (type) {
      case char_facet_t::narrow:
        if (utf_mode_ == utf8_support::utf8_mode_from_wide)
          return add_utf8_collate_from_wide(base, effective_name_);
        if (utf_mode_ == utf8_support::utf8_mode_native) {
          const std::locale probe(std::locale::classic(),
                                  new std::collate_byname<char>(effective_name_));
          const auto& native = std::use_facet<std::collate<char>>(probe);
          if (!collates_soundly(native)) return add_utf8_collate_from_wide(base, effective_name_);
          return std::locale(base, &native);
        }
        return std::locale(base, new std::collate_byname<char>(effective_name_));
      case char_facet_t::wide:
        return std::locale(base, new std::collate_byname<wchar_t>(effective_name_));
      default:
        return base;
    }
  }

  utf8_source facet_source() const {
    switch (utf_mode_) {
      case utf8_support::utf8_mode_native:
        return utf8_source::native;
      case utf8_support::utf8_mode_from_wide:
        return utf8_source::from_wide;
      default:
        return utf8_source::none;
    }
  }

  std::string locale_id_;
  bool use_ansi_encoding_ = false;
  std::vector<std::string> domains_;
  std::vector<std::string> paths_;

  bool stale_ = true;
  std::string requested_name_;
  util::locale_data data_;
  std::string effective_name_ = "C";
  bool platform_fallback_ = false;
  utf8_support utf_mode_ = utf8_support::utf8_mode_none;
};

}  // namespace

std::unique_ptr<localization_backend> create_std_backend() {
  return std::make_unique<std_localization_backend>();
}

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn
