// Registering backends and choosing one per category.
#include <gtest/gtest.h>

#include <quarn/locale/generator.hpp>
#include <quarn/locale/info.hpp>
#include <quarn/locale/localization_backend.hpp>
#include <string>
#include <vector>

namespace ql = quarn::locale;

namespace {

// A backend that writes down what it is asked, in a log shared by its clones.
class recording_backend final : public ql::localization_backend {
 public:
  // The log is borrowed, so it must outlive the backend and all its clones.
  recording_backend(std::string name, std::vector<std::string>* log)
      : name_(std::move(name)), log_(log) {}
  localization_backend* clone_backend() const override {
    log_->push_back(name_ + " clone");
    return new recording_backend(name_, log_);
  }
  void put_option(const std::string& key, const std::string& value) override {
    log_->push_back(name_ + " " + key + "=" + value);
  }
  void reset_options() override { log_->push_back(name_ + " reset"); }
  // An entry holds the category and the character type as numbers, such as "x add 2/2". The base
  // is returned as it came, so the log is the only trace of the call.
  std::locale add_facets(const std::locale& base, ql::category_t category,
                         ql::char_facet_t type) override {
    log_->push_back(name_ + " add " + std::to_string(static_cast<unsigned>(category)) + "/" +
                    std::to_string(static_cast<unsigned>(type)));
    return base;
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

std::unique_ptr<ql::localization_backend> recorder(const std::string& name,
                                                   std::vector<std::string>* log) {
  return std::make_unique<recording_backend>(name, log);
}

TEST(BackendManager, FirstBackendServesEveryCategoryUntilSelected) {
  std::vector<std::string> log;
  ql::localization_backend_manager m;
  EXPECT_TRUE(m.get_all_backends().empty());
  m.add_backend("x", recorder("x", &log));
  m.add_backend("y", recorder("y", &log));
  // The name "x" is taken already, so this adds no second entry to the list checked below.
  m.add_backend("x", recorder("x2", &log));
  EXPECT_EQ(m.get_all_backends(), (std::vector<std::string>{"x", "y"}));

  m.select("y", ql::cat_collation | ql::cat_formatting);
  // Selecting an unregistered name changes nothing: the table below still expects "x" for
  // cat_convert.
  m.select("nobody", ql::cat_convert);
  auto backend = m.create();
  log.clear();
  struct Case {
    ql::category_t category;
    const char* served_by;  // null: the base comes back untouched
  };
  // Categories that were not selected stay with "x", the first backend added. The last three
  // values are not single known categories: an unknown bit, no bit, and 0x3 with two bits set.
  const Case cases[] = {
      {ql::cat_convert, "x"},     {ql::cat_collation, "y"},    {ql::cat_formatting, "y"},
      {ql::cat_parsing, "x"},     {ql::cat_codepage, "x"},     {ql::cat_information, "x"},
      {ql::category_t(0x40000), nullptr}, {ql::category_t(0), nullptr},
      {ql::category_t(0x3), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.category));
    // Clearing for each case lets the size check below show that exactly one backend was asked.
    log.clear();
    backend->add_facets(std::locale::classic(), c.category, ql::char_facet_t::narrow);
    if (c.served_by == nullptr) {
      EXPECT_TRUE(log.empty());
    } else {
      ASSERT_EQ(log.size(), 1u);
      // Each entry starts with the backend's name, here a single letter.
      EXPECT_EQ(log[0].substr(0, 1), c.served_by);
    }
  }
}

TEST(BackendManager, CompositeForwardsOptionsToEveryBackendInOrder) {
  std::vector<std::string> log;
  ql::localization_backend_manager m;
  m.add_backend("x", recorder("x", &log));
  m.add_backend("y", recorder("y", &log));
  auto backend = m.create();
  // Registering and creating may log clones, which are not part of this check.
  log.clear();
  backend->put_option("locale", "de_DE");
  backend->reset_options();
  // Each call reaches both backends, in the order they were registered, before the next call
  // begins.
  EXPECT_EQ(log, (std::vector<std::string>{"x locale=de_DE", "y locale=de_DE", "x reset", "y reset"}));
  log.clear();
  // clone_backend returns a raw pointer that the caller must own. Cloning the composite clones
  // each backend in it once.
  std::unique_ptr<ql::localization_backend> copy(backend->clone_backend());
  EXPECT_EQ(log, (std::vector<std::string>{"x clone", "y clone"}));
}

TEST(BackendManager, CopiesAreDeepAndMovesTakeOver) {
  std::vector<std::string> log;
  ql::localization_backend_manager m;
  m.add_backend("x", recorder("x", &log));
  ql::localization_backend_manager copy(m);
  // Adding to the copy must leave the original with its one backend, as the two sizes below show.
  copy.add_backend("y", recorder("y", &log));
  EXPECT_EQ(m.get_all_backends().size(), 1u);
  EXPECT_EQ(copy.get_all_backends().size(), 2u);
  ql::localization_backend_manager moved(std::move(copy));
  EXPECT_EQ(moved.get_all_backends().size(), 2u);
  m = moved;
  EXPECT_EQ(m.get_all_backends().size(), 2u);
  m.remove_all_backends();
  EXPECT_TRUE(m.get_all_backends().empty());
  log.clear();
  // A manager without backends still creates a usable object, and its add_facets reaches no
  // recorder.
  m.create()->add_facets(std::locale::classic(), ql::cat_convert, ql::char_facet_t::narrow);
  EXPECT_TRUE(log.empty());
}

// The global manager is shared by the whole process, so this test must put the old one back before
// it ends, or later tests would find "x" instead of "std".
TEST(BackendManager, GlobalManagerStartsWithStdAndCanBeReplaced) {
  EXPECT_EQ(ql::localization_backend_manager::global().get_all_backends(),
            std::vector<std::string>{"std"});
  std::vector<std::string> log;
  ql::localization_backend_manager mine;
  mine.add_backend("x", recorder("x", &log));
  const ql::generator before;  // keeps the manager it was made with
  // Setting a manager returns the one it replaces, kept here for the restore at the end.
  const auto previous = ql::localization_backend_manager::global(mine);
  EXPECT_EQ(previous.get_all_backends(), std::vector<std::string>{"std"});
  EXPECT_EQ(ql::localization_backend_manager::global().get_all_backends(),
            std::vector<std::string>{"x"});
  // The recording backend installs no facets, so finding info here shows that `before` still uses
  // the "std" backend.
  EXPECT_TRUE(std::has_facet<ql::info>(before.generate("de_DE")));
  log.clear();
  // This generator is made after the exchange, so its calls reach the recorder.
  const ql::generator after;
  after.generate("de_DE");
  EXPECT_FALSE(log.empty());
  ql::localization_backend_manager::global(previous);
  EXPECT_EQ(ql::localization_backend_manager::global().get_all_backends(),
            std::vector<std::string>{"std"});
}

TEST(Generator, PassesItsOptionsAndWalksCategoriesInOrder) {
  std::vector<std::string> log;
  ql::localization_backend_manager m;
  m.add_backend("x", recorder("x", &log));
  ql::generator gen(m);
  gen.add_messages_domain("a");
  gen.add_messages_domain("b");
  gen.add_messages_domain("c");
  gen.set_default_messages_domain("b");
  // Adding the domain "a" again has no effect, while the repeated path below is kept and passed on
  // twice.
  gen.add_messages_domain("a");
  gen.add_messages_path("/p");
  gen.add_messages_path("/p");
  gen.use_ansi_encoding(true);
  gen.categories(ql::cat_collation | ql::cat_codepage | ql::cat_information);
  gen.characters(ql::char_facet_t::wide);
  log.clear();
  gen.generate("de_DE");
  // The options come before the facets. The default domain "b" leads, then "a" and "c" in the
  // order added. Categories follow in rising numeric order: 2 and 32 with the wide type 2, then
  // 131072 once with type 0, since it does not depend on the characters chosen.
  const std::vector<std::string> expected = {
      "x clone",  // create()
      "x locale=de_DE", "x use_ansi_encoding=true", "x message_application=b",
      "x message_application=a", "x message_application=c", "x message_path=/p",
      "x message_path=/p", "x add 2/2", "x add 32/2", "x add 131072/0"};
  EXPECT_EQ(log, expected);

  // With domains and paths cleared, the second log holds no message options at all.
  gen.clear_domains();
  gen.clear_paths();
  gen.use_ansi_encoding(false);
  gen.categories(ql::every_category);
  gen.characters(ql::every_char_type);
  log.clear();
  gen.generate("C");
  // Categories 1 to 64 are each asked for type 1 and then type 2. The last two, 65536 and 131072,
  // are asked once each with type 0.
  const std::vector<std::string> all = {
      "x clone", "x locale=C", "x use_ansi_encoding=false", "x add 1/1", "x add 1/2",
      "x add 2/1", "x add 2/2", "x add 4/1", "x add 4/2", "x add 8/1", "x add 8/2",
      "x add 16/1", "x add 16/2", "x add 32/1", "x add 32/2", "x add 64/1", "x add 64/2",
      "x add 65536/0", "x add 131072/0"};
  EXPECT_EQ(log, all);
  EXPECT_EQ(gen.categories(), ql::every_category);
  EXPECT_EQ(gen.characters(), ql::every_char_type);
}

}  // namespace
