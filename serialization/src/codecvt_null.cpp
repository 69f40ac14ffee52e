#include <quarn/archive/codecvt_null.hpp>

namespace quarn {
namespace archive {

codecvt_null<char>::~codecvt_null() = default;

bool codecvt_null<char>::do_always_noconv() const noexcept { return true; }

}  // namespace archive
}  // namespace quarn
