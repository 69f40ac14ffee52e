// Every facet id of the library gets its number when the library is loaded, in a fixed order,
// before any thread installs or looks up a facet.
#include <locale>
#include <quarn/locale/conversion.hpp>
#include <quarn/locale/date_time_facet.hpp>
#include <quarn/locale/detail/facet_id.hpp>
#include <quarn/locale/info.hpp>
#include <quarn/locale/message.hpp>

namespace quarn {
namespace locale {

template <class CharType>
class collator;
namespace boundary {
template <class CharType>
class boundary_indexing;
}

namespace {

// Stands for facet F in std::has_facet, which needs a complete type: F itself may be declared
// only. The id is F's own.
template <class Facet>
struct id_probe : std::locale::facet {
  static std::locale::id& id;
};

template <class Facet>
std::locale::id& id_probe<Facet>::id = detail::facet_id<Facet>::id;

template <class Facet>
void number_id() {
  static_cast<void>(std::has_facet<id_probe<Facet>>(std::locale::classic()));
}

const bool ids_numbered = [] {
  number_id<boundary::boundary_indexing<char>>();
  number_id<collator<char>>();
  number_id<converter<char>>();
  number_id<message_format<char>>();
  number_id<boundary::boundary_indexing<wchar_t>>();
  number_id<collator<wchar_t>>();
  number_id<converter<wchar_t>>();
  number_id<message_format<wchar_t>>();
  number_id<info>();
  number_id<calendar_facet>();
  return true;
}();

}  // namespace
}  // namespace locale
}  // namespace quarn
