// This library's copy of the shared UTF-8 facet.
#include <quarn/program_options/detail/utf8_codecvt_facet.hpp>

#define QUARN_UTF8_BEGIN_NAMESPACE \
  namespace quarn {                \
  namespace program_options {      \
  namespace detail {
#define QUARN_UTF8_END_NAMESPACE \
  }                              \
  }                              \
  }
#include <utf8_codecvt_facet.ipp>
