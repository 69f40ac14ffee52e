// The serializer interfaces own nothing; their destructors are here so that their type
// information and virtual tables have one home.
#include <quarn/archive/detail/basic_serializer.hpp>

namespace quarn {
namespace archive {
namespace detail {

basic_serializer::~basic_serializer() = default;
basic_oserializer::~basic_oserializer() = default;
basic_iserializer::~basic_iserializer() = default;
basic_pointer_oserializer::~basic_pointer_oserializer() = default;
basic_pointer_iserializer::~basic_pointer_iserializer() = default;

}  // namespace detail
}  // namespace archive
}  // namespace quarn
