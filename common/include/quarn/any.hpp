// quarn::any: a holder for one value of any copyable type, the store of parsed option values.
//
//   quarn::any a = 42;
//   int* p = quarn::any_cast<int>(&a);     // null when a holds something else
#ifndef QUARN_ANY_HPP
#define QUARN_ANY_HPP

#include <any>

namespace quarn {

using std::any;
using std::any_cast;
using std::bad_any_cast;

}  // namespace quarn

#endif
