#include "encoding/transliteration_scope.hpp"

namespace quarn {
namespace locale {
namespace conv {
namespace impl {

transliteration_scope::transliteration_scope(const std::string& name)
    : own_(newlocale(LC_CTYPE_MASK, name.c_str(), nullptr)) {
  if (own_ == nullptr) own_ = newlocale(LC_CTYPE_MASK, "C", nullptr);
  if (own_ != nullptr) previous_ = uselocale(own_);
}

transliteration_scope::~transliteration_scope() {
  if (own_ == nullptr) return;
  uselocale(previous_);
  freelocale(own_);
}

}  // namespace impl
}  // namespace conv
}  // namespace locale
}  // namespace quarn
