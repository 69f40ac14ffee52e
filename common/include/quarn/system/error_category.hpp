#ifndef QUARN_SYSTEM_ERROR_CATEGORY_HPP
#define QUARN_SYSTEM_ERROR_CATEGORY_HPP

#include <quarn/system/error_code.hpp>

#endif
