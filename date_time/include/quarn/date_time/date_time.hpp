// libquarn_date_time: the library that programs using the date-time headers link against.
#ifndef QUARN_DATE_TIME_DATE_TIME_HPP
#define QUARN_DATE_TIME_DATE_TIME_HPP

#include <quarn/date_time/visibility.hpp>

namespace quarn {
namespace gregorian {

// Does nothing. Calling it makes a program depend on the library explicitly.
QUARN_DATE_TIME_DECL void date_time_dummy_exported_function();

}  // namespace gregorian
}  // namespace quarn

#endif
