/*
 * Checks the formatting state that ios_info keeps for a stream, and the global time zone name it
 * starts from. Repeated get calls on a stream give the same object, so settings made through a
 * reference are seen by later calls. Tests that change the global zone set it back to empty at
 * their end, because the first test expects to find it empty.
 */
#include <gtest/gtest.h>

#include <quarn/locale/formatting.hpp>
#include <quarn/locale/time_zone.hpp>
#include <sstream>
#include <typeinfo>

namespace ql = quarn::locale;
namespace qf = quarn::locale::flags;

TEST(TimeZoneGlobal, ReturnsThePreviousNameAndStartsEmpty) {
  EXPECT_EQ(ql::time_zone::global("GMT"), "");
  EXPECT_EQ(ql::time_zone::global(), "GMT");
  EXPECT_EQ(ql::time_zone::global(""), "GMT");
}

TEST(IosInfo, SettersReplaceOnlyTheirField) {
  std::ostringstream out;
  ql::ios_info& info = ql::ios_info::get(out);
  EXPECT_EQ(info.display_flags(), qf::posix);
  info.display_flags(qf::currency);
  info.currency_flags(qf::money_iso);
  info.date_flags(qf::date_long);
  info.time_flags(qf::time_short);
  info.display_flags(qf::date);
  EXPECT_EQ(info.display_flags(), qf::date);
  EXPECT_EQ(info.currency_flags(), qf::money_iso);
  EXPECT_EQ(info.date_flags(), qf::date_long);
  EXPECT_EQ(info.time_flags(), qf::time_short);
  EXPECT_EQ(&ql::ios_info::get(out), &info);
}

TEST(IosInfo, TakesTheGlobalZoneAtCreation) {
  // The first get creates the state and takes the zone, so the global name has to be set before
  // it.
  ql::time_zone::global("UTC+3");
  std::ostringstream out;
  EXPECT_EQ(ql::ios_info::get(out).time_zone(), "UTC+3");
  ql::time_zone::global("");
}

TEST(IosInfo, CopyfmtGivesTheTargetItsOwnCopy) {
  std::ostringstream source;
  std::ostringstream target;
  // Gives the target a state of its own first, so that copyfmt has to replace one, not just add
  // one.
  ql::ios_info::get(target).domain_id(7);
  ql::ios_info& from = ql::ios_info::get(source);
  from.display_flags(qf::percent);
  from.domain_id(3);
  from.time_zone("GMT");
  from.date_time_pattern(std::string("%Y"));
  target.copyfmt(source);

  ql::ios_info& to = ql::ios_info::get(target);
  EXPECT_NE(&to, &from);
  EXPECT_EQ(to.display_flags(), qf::percent);
  EXPECT_EQ(to.domain_id(), 3);
  EXPECT_EQ(to.time_zone(), "GMT");
  EXPECT_EQ(to.date_time_pattern<char>(), "%Y");
  from.domain_id(4);
  EXPECT_EQ(to.domain_id(), 3);
}

TEST(IosInfo, PatternIsReadWithTheTypeItWasSetWith) {
  ql::ios_info info;
  // No pattern has been set yet, and that fails like a wrong character type.
  EXPECT_THROW(info.date_time_pattern<char>(), std::bad_cast);
  info.date_time_pattern(std::wstring(L"%H"));
  EXPECT_EQ(info.date_time_pattern<wchar_t>(), L"%H");
  EXPECT_THROW(info.date_time_pattern<char>(), std::bad_cast);
  ql::ios_info copy = info;
  info.date_time_pattern(std::wstring(L"%M"));
  EXPECT_EQ(copy.date_time_pattern<wchar_t>(), L"%H");
}
