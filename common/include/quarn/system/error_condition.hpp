#ifndef QUARN_SYSTEM_ERROR_CONDITION_HPP
#define QUARN_SYSTEM_ERROR_CONDITION_HPP

#include <quarn/system/error_code.hpp>

#endif
