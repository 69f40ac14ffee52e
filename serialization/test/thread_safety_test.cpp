// Archives in several threads at once: each thread has archives of its own, all of them share
// the registries of the exported classes, and they save the same objects.
#include "formats.hpp"
#include "shapes.hpp"

#include <quarn/serialization/shared_ptr.hpp>
#include <quarn/serialization/vector.hpp>

#include <gtest/gtest.h>
#include <quarn_test/scale.hpp>
#include <quarn_test/threads.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// Exported classes behind base pointers: a class two levels down, one whose base is not at
// its start, and one reached through a virtual base, so that loading looks classes up by
// their keys and casts through the caster registry.
struct exhibit {
  std::vector<std::shared_ptr<shapes::shape>> shapes;
  std::shared_ptr<shapes::part> assembly;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(shapes) & QUARN_SERIALIZATION_NVP(assembly);
  }
};

exhibit make_exhibit() {
  auto ring = std::make_shared<shapes::ring>();
  ring->name = "washer";
  ring->radius = 3;
  ring->inner = 1;
  auto square = std::make_shared<shapes::tagged_square>();
  square->name = "tile";
  square->label_id = 17;
  square->side = 4;
  auto joint = std::make_shared<shapes::joint>();
  joint->serial = 5;
  joint->both = 8;
  return exhibit{{ring, square, square}, joint};
}

void expect_exhibit(const exhibit& loaded) {
  ASSERT_EQ(loaded.shapes.size(), 3u);
  const auto* ring = dynamic_cast<const shapes::ring*>(loaded.shapes[0].get());
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->name, "washer");
  EXPECT_EQ(ring->inner, 1);
  const auto* square = dynamic_cast<const shapes::tagged_square*>(loaded.shapes[1].get());
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->label_id, 17);
  EXPECT_EQ(square->side, 4);
  EXPECT_EQ(loaded.shapes[2], loaded.shapes[1]);
  const auto* joint = dynamic_cast<const shapes::joint*>(loaded.assembly.get());
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->serial, 5);
  EXPECT_EQ(joint->both, 8);
}

template <class Format>
void round_trip(const exhibit& saved) {
  exhibit loaded;
  quarn_test::load_as<Format>(quarn_test::save_as<Format>(saved), loaded);
  expect_exhibit(loaded);
}

using round_trip_function = void (*)(const exhibit&);

// Two threads per format: the same serializers at once, and every format's beside them.
const round_trip_function every_format[] = {
    round_trip<quarn_test::text_format>,
    round_trip<quarn_test::binary_format>,
    round_trip<quarn_test::xml_format>,
    round_trip<quarn_test::wtext_format>,
    round_trip<quarn_test::wxml_format>,
    round_trip<quarn_test::polymorphic_text_format>,
    round_trip<quarn_test::polymorphic_binary_format>,
    round_trip<quarn_test::polymorphic_xml_format>,
    round_trip<quarn_test::polymorphic_wtext_format>,
    round_trip<quarn_test::polymorphic_wxml_format>,
};
constexpr int format_count = sizeof every_format / sizeof every_format[0];

TEST(ArchivesInThreads, EachThreadSavesTheSameObjectsAndLoadsExportedClassesThroughBasePointers) {
  const exhibit saved = make_exhibit();
  const int rounds = quarn_test::scaled(10);
  quarn_test::run_together(2 * format_count, [&](int index) {
    for (int round = 0; round < rounds; ++round) every_format[index % format_count](saved);
  });
}

}  // namespace
