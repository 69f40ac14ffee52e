// Number conversion: from_chars and to_chars for float, double and long double.
#ifndef QUARN_CHARCONV_HPP
#define QUARN_CHARCONV_HPP

#include <quarn/charconv/chars_format.hpp>
#include <quarn/charconv/from_chars.hpp>
#include <quarn/charconv/to_chars.hpp>

#endif
