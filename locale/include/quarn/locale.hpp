// Everything of libquarn_locale that applications use.
#ifndef QUARN_LOCALE_HPP
#define QUARN_LOCALE_HPP

#include <quarn/locale/categories.hpp>
#include <quarn/locale/encoding.hpp>
#include <quarn/locale/encoding_errors.hpp>
#include <quarn/locale/encoding_utf.hpp>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/info.hpp>
#include <quarn/locale/localization_backend.hpp>
#include <quarn/locale/utf8_codecvt.hpp>
#include <quarn/locale/util.hpp>
#include <quarn/locale/util/locale_data.hpp>

#endif
