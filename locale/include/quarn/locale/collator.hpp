// Ordering strings by the collation rules of a locale.
//
//   std::locale loc = quarn::locale::generator()("de_DE.UTF-8");
//   std::set<std::string, quarn::locale::comparator<char>> words(
//       quarn::locale::comparator<char>(loc));
//   std::sort(v.begin(), v.end(), quarn::locale::comparator<char>(loc));
//
// The locale's std::collate facet decides; with the std backend that is the platform's
// collation of the named locale (strcoll order).
#ifndef QUARN_LOCALE_COLLATOR_HPP
#define QUARN_LOCALE_COLLATOR_HPP

#include <locale>
#include <string>

namespace quarn {
namespace locale {

template <class CharType>
class comparator {
 public:
  using string_type = std::basic_string<CharType>;

  // Throws std::bad_cast when `loc` has no collate facet for CharType.
  explicit comparator(const std::locale& loc = std::locale())
      : loc_(loc), collate_(&std::use_facet<std::collate<CharType>>(loc)) {}

  bool operator()(const string_type& left, const string_type& right) const {
    return compare(left, right) < 0;
  }

  // Negative, zero or positive as `left` sorts before, with or after `right`.
  int compare(const string_type& left, const string_type& right) const {
    return collate_->compare(left.data(), left.data() + left.size(), right.data(),
                             right.data() + right.size());
  }

 private:
  std::locale loc_;  // keeps the facet alive
  const std::collate<CharType>* collate_;
};

}  // namespace locale
}  // namespace quarn

#endif
