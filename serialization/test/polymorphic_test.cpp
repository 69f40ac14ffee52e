// Application code compiled only for the polymorphic interfaces, used with a format chosen at
// run time; and the polymorphic archives writing exactly what their formats write.
#include "formats.hpp"
#include "ledger.hpp"

#include <quarn/serialization/string.hpp>
#include <quarn/serialization/vector.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quarn::archive::polymorphic_iarchive;
using quarn::archive::polymorphic_oarchive;

// Naming both template arguments turns this into an ordinary function with one stream parameter,
// which is what the tables below store. The archive takes the stream by reference, so the caller
// must keep the stream alive while it uses the archive.
template <class Archive, class Stream>
std::unique_ptr<Archive> make_archive(Stream& s) {
  return std::make_unique<Archive>(s);
}

template <class Char>
struct runtime_format {
  const char* name;
  // The return type is the interface, not the concrete archive, so the unique_ptr from
  // make_archive converts on return. Past this point the code that saves a ledger cannot tell
  // which format it is using.
  std::function<std::unique_ptr<polymorphic_oarchive>(std::basic_ostream<Char>&)> writer;
  std::function<std::unique_ptr<polymorphic_iarchive>(std::basic_istream<Char>&)> reader;
};

const runtime_format<char> narrow_formats[] = {
    {"text", make_archive<quarn::archive::polymorphic_text_oarchive, std::ostream>,
     make_archive<quarn::archive::polymorphic_text_iarchive, std::istream>},
    {"binary", make_archive<quarn::archive::polymorphic_binary_oarchive, std::ostream>,
     make_archive<quarn::archive::polymorphic_binary_iarchive, std::istream>},
    {"xml", make_archive<quarn::archive::polymorphic_xml_oarchive, std::ostream>,
     make_archive<quarn::archive::polymorphic_xml_iarchive, std::istream>},
};

const runtime_format<wchar_t> wide_formats[] = {
    {"wide text", make_archive<quarn::archive::polymorphic_text_woarchive, std::wostream>,
     make_archive<quarn::archive::polymorphic_text_wiarchive, std::wistream>},
    {"wide xml", make_archive<quarn::archive::polymorphic_xml_woarchive, std::wostream>,
     make_archive<quarn::archive::polymorphic_xml_wiarchive, std::wistream>},
};

// The static type of the archive here is one of the two polymorphic interfaces, so the calls
// resolve to the non-template serialize overloads of ledger, whatever format is behind them.
template <class Char>
void expect_ledger_round_trip(const runtime_format<Char>& format) {
  SCOPED_TRACE(format.name);
  auto emblem = std::make_shared<shapes::ring>();
  emblem->name = "seal";
  emblem->radius = 2.5;
  emblem->inner = 0.5;
  // The owner holds a space, quotes and characters that are markup in XML. The amounts include a
  // negative and 1e300, far outside the range of float. The emblem is a ring held as a shared_ptr
  // to shape, so loading must find the real class from the archive.
  ledgers::ledger saved{"Ada <&> \"Byron\"", {1.5, -2.25, 1e300}, emblem};
  // The archive made in the next statement is a temporary that dies at the semicolon, so anything
  // its destructor writes is in the stream before str() is called below.
  std::basic_ostringstream<Char> out;
  *format.writer(out) << quarn::serialization::make_nvp("ledger", saved);

  ledgers::ledger loaded;
  std::basic_istringstream<Char> in(out.str());
  *format.reader(in) >> quarn::serialization::make_nvp("ledger", loaded);
  EXPECT_EQ(loaded.owner, saved.owner);
  EXPECT_EQ(loaded.amounts, saved.amounts);
  // The cast gives null unless the loaded object really is a ring. The assertion has to stop the
  // function here because the lines after it dereference the pointer.
  const auto* ring = dynamic_cast<const shapes::ring*>(loaded.emblem.get());
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->name, "seal");
  EXPECT_EQ(ring->radius, 2.5);
  EXPECT_EQ(ring->inner, 0.5);
}

// There are two loops because the tables differ in character type, and each one instantiates its
// own version of the check.
TEST(Polymorphic, SerializeCompiledOnceWorksWithEveryFormat) {
  for (const auto& format : narrow_formats) expect_ledger_round_trip(format);
  for (const auto& format : wide_formats) expect_ledger_round_trip(format);
}

// Both sides save the same values in the same order, and the results must be equal in full, not
// merely load back alike.
template <class Format, class PolymorphicFormat>
void expect_same_document() {
  const std::string text = "a&b";
  // 3e-310 is below the smallest normal double, about 2.2e-308, so it is a subnormal, which number
  // formatting can easily get wrong.
  const std::vector<double> values{0.25, -1, 3e-310};
  const std::vector<bool> flags{true, false, true};
  const int number = -7;
  EXPECT_EQ((quarn_test::save_as<PolymorphicFormat>(text, values, flags, number)),
            (quarn_test::save_as<Format>(text, values, flags, number)));
}

TEST(Polymorphic, WritesWhatItsFormatWrites) {
  expect_same_document<quarn_test::text_format, quarn_test::polymorphic_text_format>();
  expect_same_document<quarn_test::binary_format, quarn_test::polymorphic_binary_format>();
  expect_same_document<quarn_test::xml_format, quarn_test::polymorphic_xml_format>();
  expect_same_document<quarn_test::wtext_format, quarn_test::polymorphic_wtext_format>();
  expect_same_document<quarn_test::wxml_format, quarn_test::polymorphic_wxml_format>();
}

}  // namespace
