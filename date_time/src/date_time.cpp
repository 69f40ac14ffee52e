#include <quarn/date_time/date_time.hpp>

namespace quarn {
namespace gregorian {

void date_time_dummy_exported_function() {}

}  // namespace gregorian
}  // namespace quarn
