// quarn::filesystem::detail::utf8_codecvt_facet: UTF-8 conversion of wide paths, for
// applications that want it regardless of the environment's locale:
//
//   std::locale utf8(std::locale(), new quarn::filesystem::detail::utf8_codecvt_facet);
//   quarn::filesystem::path::imbue(utf8);
#ifndef QUARN_FILESYSTEM_DETAIL_UTF8_CODECVT_FACET_HPP
#define QUARN_FILESYSTEM_DETAIL_UTF8_CODECVT_FACET_HPP

#include <quarn/filesystem/visibility.hpp>

#define QUARN_UTF8_BEGIN_NAMESPACE \
  namespace quarn {                \
  namespace filesystem {           \
  namespace detail {
#define QUARN_UTF8_END_NAMESPACE \
  }                              \
  }                              \
  }
#define QUARN_UTF8_DECL QUARN_FILESYSTEM_DECL

#include <quarn/detail/utf8_codecvt_facet.hpp>

#undef QUARN_UTF8_BEGIN_NAMESPACE
#undef QUARN_UTF8_END_NAMESPACE
#undef QUARN_UTF8_DECL

#endif
