// Small classes the graph and hostile-input tests share.
#ifndef QUARN_SERIALIZATION_TEST_COUNTED_HPP
#define QUARN_SERIALIZATION_TEST_COUNTED_HPP

#include <quarn/serialization/nvp.hpp>
#include <quarn/serialization/tracking.hpp>

namespace quarn_test {

// Counts its live instances, so that a test sees what a load created and what it freed.
struct counted {
  static inline int alive = 0;
  int value = 0;
  counted() { ++alive; }
  counted(const counted& other) : value(other.value) { ++alive; }
  counted& operator=(const counted&) = default;
  ~counted() { --alive; }
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(value);
  }
};

// Two members, saved and loaded in turn.
template <class First, class Second>
struct both {
  First first{};
  Second second{};
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(first) & QUARN_SERIALIZATION_NVP(second);
  }
};

}  // namespace quarn_test

QUARN_CLASS_TRACKING(quarn_test::counted, quarn::serialization::track_always)

#endif
