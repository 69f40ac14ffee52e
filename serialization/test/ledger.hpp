// A class whose serialize functions exist only for the polymorphic archive interfaces,
// compiled once in ledger.cpp, as an application keeps them out of its headers.
#ifndef QUARN_SERIALIZATION_TEST_LEDGER_HPP
#define QUARN_SERIALIZATION_TEST_LEDGER_HPP

#include "shapes.hpp"

#include <quarn/archive/polymorphic_iarchive.hpp>
#include <quarn/archive/polymorphic_oarchive.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ledgers {

struct ledger {
  std::string owner;
  std::vector<double> amounts;
  std::shared_ptr<shapes::shape> emblem;

  void serialize(quarn::archive::polymorphic_oarchive& ar, unsigned int version);
  void serialize(quarn::archive::polymorphic_iarchive& ar, unsigned int version);
};

}  // namespace ledgers

#endif
