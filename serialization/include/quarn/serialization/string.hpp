// std::string and std::wstring are primitive values of every archive: nothing to declare.
#ifndef QUARN_SERIALIZATION_STRING_HPP
#define QUARN_SERIALIZATION_STRING_HPP

#include <quarn/serialization/level.hpp>

#include <string>

#endif
