// The polymorphic archive interfaces: their destructors hold their type information here, so
// that every module sees one.
#include <quarn/archive/polymorphic_iarchive.hpp>
#include <quarn/archive/polymorphic_oarchive.hpp>

namespace quarn {
namespace archive {

polymorphic_oarchive::~polymorphic_oarchive() = default;
polymorphic_iarchive::~polymorphic_iarchive() = default;

}  // namespace archive
}  // namespace quarn
