// The locale id of each of the library's facets: a facet class F derives from
// std::locale::facet and from facet_id<F>, and std::use_facet<F> finds it through F::id. The
// id is one object per process, shared by the library and the application.
#ifndef QUARN_LOCALE_DETAIL_FACET_ID_HPP
#define QUARN_LOCALE_DETAIL_FACET_ID_HPP

#include <locale>
#include <quarn/config/visibility.hpp>

namespace quarn {
namespace locale {
namespace detail {

template <class Facet>
struct QUARN_SYMBOL_VISIBLE facet_id {
  static std::locale::id id;
};

template <class Facet>
std::locale::id facet_id<Facet>::id;

}  // namespace detail
}  // namespace locale
}  // namespace quarn

#endif
