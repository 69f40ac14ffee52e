// The UTF-8 facet of this library: wchar_t values to and from UTF-8 sequences of up to six
// bytes. from_utf8 and to_utf8 convert with one instance of it.
#ifndef QUARN_PROGRAM_OPTIONS_DETAIL_UTF8_CODECVT_FACET_HPP
#define QUARN_PROGRAM_OPTIONS_DETAIL_UTF8_CODECVT_FACET_HPP

#include <quarn/program_options/visibility.hpp>

#define QUARN_UTF8_BEGIN_NAMESPACE \
  namespace quarn {                \
  namespace program_options {      \
  namespace detail {
#define QUARN_UTF8_END_NAMESPACE \
  }                              \
  }                              \
  }
#define QUARN_UTF8_DECL QUARN_PROGRAM_OPTIONS_DECL

#include <quarn/detail/utf8_codecvt_facet.hpp>

#undef QUARN_UTF8_BEGIN_NAMESPACE
#undef QUARN_UTF8_END_NAMESPACE
#undef QUARN_UTF8_DECL

#endif
