// quarn::shared_ptr: the reference-counted owning pointer through which option descriptions
// share their value semantics.
#ifndef QUARN_SHARED_PTR_HPP
#define QUARN_SHARED_PTR_HPP

#include <memory>

namespace quarn {

using std::make_shared;
using std::shared_ptr;

}  // namespace quarn

#endif
