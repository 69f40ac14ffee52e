// Everything of libquarn_locale that applications use.
#ifndef QUARN_LOCALE_HPP
#define QUARN_LOCALE_HPP

#include <quarn/locale/as.hpp>
#include <quarn/locale/categories.hpp>
#include <quarn/locale/collator.hpp>
#include <quarn/locale/conversion.hpp>
#include <quarn/locale/date_time.hpp>
#include <quarn/locale/encoding.hpp>
#include <quarn/locale/encoding_errors.hpp>
#include <quarn/locale/encoding_utf.hpp>
#include <quarn/locale/format.hpp>
#include <quarn/locale/formatting.hpp>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/gnu_gettext.hpp>
#include <quarn/locale/info.hpp>
#include <quarn/locale/localization_backend.hpp>
#include <quarn/locale/message.hpp>
#include <quarn/locale/period.hpp>
#include <quarn/locale/time_zone.hpp>
#include <quarn/locale/utf8_codecvt.hpp>
#include <quarn/locale/util.hpp>
#include <quarn/locale/util/locale_data.hpp>

#endif
