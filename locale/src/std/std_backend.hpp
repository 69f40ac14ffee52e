// The backend over the standard library's named locales.
#ifndef QUARN_LOCALE_SRC_STD_BACKEND_HPP
#define QUARN_LOCALE_SRC_STD_BACKEND_HPP

#include <memory>
#include <quarn/locale/localization_backend.hpp>

namespace quarn {
namespace locale {
namespace impl_std {

std::unique_ptr<localization_backend> create_std_backend();

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn

#endif
