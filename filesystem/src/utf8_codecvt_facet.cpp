// This library's copy of the shared UTF-8 facet, compiled in quarn::filesystem::detail.
#include <quarn/filesystem/detail/utf8_codecvt_facet.hpp>

#define QUARN_UTF8_BEGIN_NAMESPACE \
  namespace quarn {                \
  namespace filesystem {           \
  namespace detail {
#define QUARN_UTF8_END_NAMESPACE \
  }                              \
  }                              \
  }
#include <utf8_codecvt_facet.ipp>
