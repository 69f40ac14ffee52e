/*
 * Saves and loads a ledger through polymorphic archives, with both directions running one shared
 * field list so they cannot drift apart.
 */
#include "ledger.hpp"

#include <quarn/serialization/shared_ptr.hpp>
#include <quarn/serialization/vector.hpp>

namespace ledgers {
namespace {

template <class Archive>
void serialize_fields(Archive& ar, ledger& l) {
  // `&` writes or reads depending on the archive, so this order is the stored order; changing it
  // breaks archives already saved.
  ar & quarn::serialization::make_nvp("owner", l.owner);
  ar & quarn::serialization::make_nvp("amounts", l.amounts);
  ar & quarn::serialization::make_nvp("emblem", l.emblem);
}

}  // namespace

void ledger::serialize(quarn::archive::polymorphic_oarchive& ar, unsigned int) { serialize_fields(ar, *this); }
void ledger::serialize(quarn::archive::polymorphic_iarchive& ar, unsigned int) { serialize_fields(ar, *this); }

}  // namespace ledgers
