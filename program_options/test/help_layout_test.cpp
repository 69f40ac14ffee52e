// The exact help text.
#include <quarn/program_options.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace po = quarn::program_options;

namespace {

// Compares the printed help character by character, trailing spaces included, so a change in
// column width or wrapping shows up at once. The tests build a description, print it through
// help() or print(), and match the whole output. They cover how the first column gets its width,
// how descriptions wrap and indent beside it, and the limits where no room is left or a paragraph
// is malformed.
std::string help(const po::options_description& desc) {
  std::ostringstream out;
  out << desc;
  return out.str();
}

TEST(HelpLayout, DefaultsImplicitValuesAndValueNames) {
  po::options_description desc("Allowed options");
  // The widest entry, "  --color [=arg(=auto)] (=never)", is 32 characters, so with one space the
  // descriptions start at column 33 for all options. Switches show neither an argument nor a
  // default, and "ratio" has no description, so its line gets no padding.
  desc.add_options()
      ("help,h", "produce help message")
      ("compression", po::value<int>()->default_value(10), "set compression level")
      ("verbose,v", po::bool_switch(), "say more")
      ("output,o", po::value<std::string>()->value_name("file"), "where to write")
      ("color", po::value<std::string>()->implicit_value("auto")->default_value("never"),
       "when to color")
      ("ratio", po::value<double>()->default_value(0.25));
  EXPECT_EQ(help(desc),
            "Allowed options:\n"
            "  -h [ --help ]                  produce help message\n"
            "  --compression arg (=10)        set compression level\n"
            "  -v [ --verbose ]               say more\n"
            "  -o [ --output ] file           where to write\n"
            "  --color [=arg(=auto)] (=never) when to color\n"
            "  --ratio arg (=0.25)\n");
}

TEST(HelpLayout, WrappedParagraphsAndTabIndent) {
  // The line length is 50 and the descriptions get at least 20 of it. They start at column 24
  // here. The tab in "Mode: \t" is not printed; it sets the indent of the wrapped lines to 24 plus
  // the 6 characters before it, which is 30.
  po::options_description desc(50, 20);
  desc.add_options()
      ("mode,m", po::value<std::string>(),
       "Mode: \tfast or slow, where fast skips the checks that slow performs")
      ("quiet",
       "Print nothing at all unless something goes wrong.\n\nErrors still go to standard error.");
  EXPECT_EQ(help(desc),
            "  -m [ --mode ] arg     Mode: fast or slow, where\n"
            "                              fast skips the \n"
            "                              checks that slow \n"
            "                              performs\n"
            "  --quiet               Print nothing at all \n"
            "                        unless something goes \n"
            "                        wrong.\n"
            "                        \n"
            "                        Errors still go to \n"
            "                        standard error.\n");
}

TEST(HelpLayout, LongNamePushesDescriptionToTheNextLine) {
  // Keeping 30 of 60 characters for descriptions limits the first column to 30. The long entry
  // needs 39, so its description begins on the next line, while the short "-x" still fits beside
  // its own.
  po::options_description desc(60, 30);
  desc.add_options()
      ("a-really-quite-long-option-name", po::value<int>(),
       "this description goes on the next line because the column is full")
      (",x", "short");
  EXPECT_EQ(help(desc),
            "  --a-really-quite-long-option-name arg\n"
            "                              this description goes on the \n"
            "                              next line because the column \n"
            "                              is full\n"
            "  -x                          short\n");
}

TEST(HelpLayout, GroupsWithCaptions) {
  po::options_description general("General");
  general.add_options()("help", "show help");
  po::options_description tuning("Tuning");
  tuning.add_options()("threads", po::value<int>(), "worker threads");
  po::options_description all("All");
  // The groups are printed under their own captions but share one description column, so the
  // shorter "--help" is padded to line up with "--threads arg".
  all.add(general).add(tuning);
  EXPECT_EQ(help(all),
            "All:\n"
            "\n"
            "General:\n"
            "  --help                 show help\n"
            "\n"
            "Tuning:\n"
            "  --threads arg          worker threads\n");
}

TEST(HelpLayout, ColumnAsWideAsTheFirstColumnMovesTheDescription) {
  po::options_description desc;
  // "  --abcdefghijklmnopqrs " is 24 characters.
  desc.add_options()("abcdefghijklmnopqrs", "text");
  EXPECT_EQ(desc.get_option_column_width(), 25u);
  std::ostringstream out;
  // The width is passed in, one less than the computed 25. The entry then fills the column
  // exactly, which already counts as too long, and the text moves down.
  desc.print(out, 24);
  EXPECT_EQ(out.str(), "  --abcdefghijklmnopqrs \n" + std::string(24, ' ') + "text\n");
}

TEST(HelpLayout, EmptyParagraphsAreKept) {
  po::options_description desc;
  // The empty middle paragraph is printed as a line holding just the indent. The 19 spaces in the
  // expected text fill "  --x", five characters, up to column 24.
  desc.add_options()("x", "a\n\nb");
  const std::string indent(24, ' ');
  EXPECT_EQ(help(desc), "  --x" + std::string(19, ' ') + "a\n" + indent + "\n" + indent + "b\n");
}

// A line exactly as wide as the first column leaves no room for descriptions; printing must
// still finish, with each paragraph unwrapped.
TEST(HelpLayout, ZeroDescriptionWidthDoesNotLoop) {
  po::options_description desc(25, 0);
  // The tab is removed even though nothing wraps, which is why the output reads "wrapat".
  desc.add_options()("x", "a description that cannot wrap\tat all");
  EXPECT_EQ(desc.get_option_column_width(), 24u);
  EXPECT_EQ(help(desc), "  --x" + std::string(19, ' ') + "a description that cannot wrapat all\n");
}

TEST(HelpLayout, TwoTabsInAParagraphAreRejected) {
  po::options_description desc;
  desc.add_options()("x", "a\tb\tc");
  // Created outside the try block so that the output written before the exception can be examined.
  std::ostringstream out;
  try {
    desc.print(out);
    FAIL() << "expected an error";
  } catch (const po::error& e) {
    EXPECT_STREQ(e.what(), "Only one tab per paragraph is allowed in the options description");
  }
  // The option name and its padding are written before the description is checked, so a caller
  // that catches the error is left with a partial line.
  EXPECT_EQ(out.str(), "  --x" + std::string(19, ' '));
}

}  // namespace
