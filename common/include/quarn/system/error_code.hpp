// Error codes, conditions and categories.
//
//   quarn::system::error_code ec(ENOENT, quarn::system::system_category());
//   ec.code_text();  // "system:2"
//   ec == quarn::system::error_condition(ENOENT, quarn::system::generic_category());  // true
#ifndef QUARN_SYSTEM_ERROR_CODE_HPP
#define QUARN_SYSTEM_ERROR_CODE_HPP

#include <quarn/system/detail/std_category.hpp>

#endif
