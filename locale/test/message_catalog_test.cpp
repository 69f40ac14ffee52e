// Finding catalogs and reading MO files: folders, good, damaged and hostile images, files on
// disk that are not catalogs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <locale>
#include <memory>
#include <quarn/locale/gnu_gettext.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "message_mo_builder.hpp"

namespace ql = quarn::locale;
namespace gg = quarn::locale::gnu_gettext;
using locale_test::build_mo;
using locale_test::mo_entry;

namespace {

using narrow_facet = ql::message_format<char>;

// A facet owned by a locale, as the generator would install it.
template <class CharType>
std::locale with_facet(const gg::messages_info& info) {
  // Catalogs are loaded while the facet is made, so what goes wrong with a file is thrown from
  // here.
  return std::locale(std::locale::classic(), gg::create_messages_facet<CharType>(info));
}

// A locale whose one catalog for domain "app" is `image`, served by the callback.
gg::messages_info serving(std::vector<char> image, const std::string& encoding = "UTF-8") {
  gg::messages_info info;
  info.language = "ru";
  info.encoding = encoding;
  info.paths = {"/catalogs"};
  info.domains.emplace_back("app");
  // The image is captured by copy, as the callback outlives this function. An empty vector is the
  // answer for "no such file", so the search goes on with the next folder.
  info.callback = [image](const std::string& file, const std::string&) {
    return file == "/catalogs/ru/LC_MESSAGES/app.mo" ? image : std::vector<char>();
  };
  return info;
}

// Stored under the empty identifier, where a catalog has its header. It ends in a newline so that
// tests can append a "Plural-Forms:" line.
const char* const utf8_header = "Content-Type: text/plain; charset=UTF-8\n";

TEST(MessagesInfo, LanguageFoldersAndCatalogPaths) {
  struct Case {
    const char* language;
    const char* country;
    const char* variant;
    std::vector<std::string> folders;
  };
  // The order is from the most to the least specific, and an empty part leaves out the folders
  // that would name it. One unfit part empties the whole list: the country "../../etc" costs the
  // plain "de" folder too.
  const Case cases[] = {
      {"de", "DE", "euro", {"de_DE@euro", "de@euro", "de_DE", "de"}},
      {"de", "AT", "", {"de_AT", "de"}},
      {"de", "", "euro", {"de@euro", "de"}},
      {"ja", "", "", {"ja"}},
      {"", "DE", "", {}},
      // Anything that could name another folder builds no path at all.
      {"..", "", "", {}},
      {"de", "../../etc", "", {}},
      {"de", "DE", "a/b", {}},
      {"de/x", "", "", {}},
      {"de", "D.E", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + "_" + c.country + "@" + c.variant);
    gg::messages_info info;
    info.language = c.language;
    info.country = c.country;
    info.variant = c.variant;
    EXPECT_EQ(info.get_lang_folders(), c.folders);
  }

  gg::messages_info info;
  EXPECT_EQ(info.language, "C");
  EXPECT_EQ(info.category_folder, "LC_MESSAGES");
  info.language = "de";
  info.country = "DE";
  info.variant = "euro";
  info.paths = {"/a", "/b"};
  // Each folder name is tried in all paths before the next name, so /b/de_DE@euro comes before
  // /a/de@euro: a closer match in a later path wins.
  const std::vector<std::string> expected = {
      "/a/de_DE@euro/LC_MESSAGES", "/b/de_DE@euro/LC_MESSAGES", "/a/de@euro/LC_MESSAGES",
      "/b/de@euro/LC_MESSAGES",    "/a/de_DE/LC_MESSAGES",      "/b/de_DE/LC_MESSAGES",
      "/a/de/LC_MESSAGES",         "/b/de/LC_MESSAGES"};
  EXPECT_EQ(info.get_catalog_paths(), expected);
}

TEST(MessagesInfo, DomainOptionNamesTheSourceEncoding) {
  const gg::messages_info::domain latin("app/ISO-8859-1");
  EXPECT_EQ(latin.name, "app");
  EXPECT_EQ(latin.encoding, "ISO-8859-1");
  const gg::messages_info::domain plain("app");
  EXPECT_EQ(plain.name, "app");
  EXPECT_EQ(plain.encoding, "UTF-8");
}

TEST(MessageCatalog, FilesAreTriedInFolderOrderAndUnsafeDomainsNever) {
  gg::messages_info info;
  info.language = "de";
  info.country = "AT";
  info.encoding = "UTF-8";
  info.paths = {"/p"};
  for (const char* name : {"app", "../evil", "a/b", "", "dots..x", ".."}) {
    gg::messages_info::domain domain;
    // Filled in by hand, since the constructor would split "a/b" at the slash and the name would
    // arrive as "a".
    domain.name = name;
    domain.encoding = "UTF-8";
    info.domains.push_back(domain);
  }
  std::vector<std::string> asked;
  info.callback = [&asked](const std::string& file, const std::string& encoding) {
    EXPECT_EQ(encoding, "UTF-8");
    asked.push_back(file);
    return std::vector<char>();
  };
  const std::locale loc = with_facet<char>(info);
  const std::vector<std::string> expected = {"/p/de_AT/LC_MESSAGES/app.mo",
                                             "/p/de/LC_MESSAGES/app.mo"};
  EXPECT_EQ(asked, expected);
  const narrow_facet& facet = std::use_facet<narrow_facet>(loc);
  // A refused domain keeps its number, so the positions of the others do not shift: "../evil" is 1
  // although no file was asked for. A name that is not in the list gives -1.
  EXPECT_EQ(facet.domain("app"), 0);
  EXPECT_EQ(facet.domain("../evil"), 1);
  EXPECT_EQ(facet.domain("unknown"), -1);
  EXPECT_EQ(facet.get(0, nullptr, "x"), nullptr);
}

// The C (or POSIX) locale translates nothing: no catalog is even looked for. "C.UTF-8" is a
// locale of its own, with catalogs in the folder "C".
TEST(MessageCatalog, TheCLocaleLooksForNoCatalog) {
  struct Case {
    const char* encoding;
    bool looks;
  };
  const Case cases[] = {{"", false}, {"US-ASCII", false}, {"us_ascii", false}, {"UTF-8", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    gg::messages_info info;
    // The language keeps its default, "C", so the encoding alone decides whether this is the plain
    // C locale.
    info.encoding = c.encoding;
    info.paths = {"/p"};
    info.domains.emplace_back("app");
    std::vector<std::string> asked;
    info.callback = [&asked](const std::string& file, const std::string&) {
      asked.push_back(file);
      // A good catalog is on offer in each case, so a null translation below means that it was not
      // asked for.
      return build_mo({{"", utf8_header}, {"Hello", "Hallo"}});
    };
    const std::locale loc = with_facet<char>(info);
    EXPECT_EQ(asked, c.looks ? std::vector<std::string>{"/p/C/LC_MESSAGES/app.mo"}
                             : std::vector<std::string>{});
    EXPECT_EQ(std::use_facet<narrow_facet>(loc).get(0, nullptr, "Hello") != nullptr, c.looks);
  }
}

TEST(MessageCatalog, RepeatedDomainNameMapsToItsLastPosition) {
  gg::messages_info info;
  for (const char* domain : {"a", "b", "a"}) info.domains.emplace_back(domain);
  const std::locale loc = with_facet<char>(info);
  EXPECT_EQ(std::use_facet<narrow_facet>(loc).domain("a"), 2);
  EXPECT_EQ(std::use_facet<narrow_facet>(loc).domain("b"), 1);
}

// Byte images that must be refused, each with the exact text of the failure.
TEST(MessageCatalog, DamagedAndHostileImagesFailWithTheirMessages) {
  using locale_test::set_mo_word;
  const std::vector<mo_entry> entries = {{"", utf8_header}, {"Hello", "Hallo"}, {"Open", "Auf"}};
  const std::vector<char> good = build_mo(entries);
  // Copies the good image and overwrites one 32-bit word, so a case fails for that word alone.
  const auto changed = [&good](std::uint32_t offset, std::uint32_t value) {
    std::vector<char> image = good;
    set_mo_word(image, offset, value);
    return image;
  };
  // The string tables hold 8 bytes for each string, its length and then its offset. So ids + 8 + 4
  // is the offset of the second identifier, "Hello", and translations + 8 the length of its
  // translation.
  const std::uint32_t ids = locale_test::mo_word(good, locale_test::mo_ids);
  const std::uint32_t translations = locale_test::mo_word(good, locale_test::mo_translations);
  const std::uint32_t hash = locale_test::mo_word(good, locale_test::mo_hash);
  const auto size = static_cast<std::uint32_t>(good.size());
  std::vector<char> unterminated = good;
  unterminated.pop_back();  // the last translation now ends at the end of the file, no NUL
  std::vector<char> no_charset = build_mo({{"", "Plural-Forms: nplurals=2; plural=n!=1;\n"}});

  struct Case {
    const char* name;
    std::vector<char> image;
    const char* message;
  };
  // Several values aim at 32-bit arithmetic. A count of 0x20000000 times 8 bytes is 0 in 32 bits,
  // and a length of 0xFFFFFFFF added to an offset gives that offset less 1, back inside the file.
  // The identifier table at size - 8 has room for one of its three entries. A hash slot counts
  // strings from 1, with 0 for a free slot, so 4 names none of three strings.
  const Case cases[] = {
      {"three bytes", {'\xde', '\x12', '\x04'}, "invalid 'mo' file format - the file is too short"},
      {"bad magic", changed(locale_test::mo_magic, 0x12345678u),
       "Invalid file format - invalid magic number"},
      {"header cut short", std::vector<char>(good.begin(), good.begin() + 20), "Bad mo-file format"},
      {"identifier table outside", changed(locale_test::mo_ids, size - 8), "Bad mo-file format"},
      {"translation table outside", changed(locale_test::mo_translations, size - 20),
       "Bad mo-file format"},
      {"count too large for the tables", changed(locale_test::mo_count, 0x20000000u),
       "Bad mo-file format"},
      {"hash table outside", changed(locale_test::mo_hash_size, size), "Bad mo-file format"},
      {"hash offset wraps", changed(locale_test::mo_hash, 0xFFFFFFF0u), "Bad mo-file format"},
      {"string offset wraps", changed(ids + 8 + 4, 0xFFFFFFF0u), "Bad mo-file format"},
      {"string length wraps", changed(translations + 8, 0xFFFFFFFFu), "Bad mo-file format"},
      {"string past the end", changed(ids + 8 + 4, size - 2), "Bad mo-file format"},
      {"no NUL before the end", unterminated, "Bad mo-file format"},
      {"hash names a missing string", changed(hash, 4), "Bad mo-file format"},
      {"no charset", no_charset, "Invalid mo-format, encoding is not specified"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A UTF-8 locale uses the file's bytes directly and a Latin-1 one converts them; both have to
    // refuse the image with the same text.
    for (const char* encoding : {"UTF-8", "ISO-8859-1"}) {
      try {
        with_facet<char>(serving(c.image, encoding));
        ADD_FAILURE() << "accepted";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
    EXPECT_THROW(with_facet<wchar_t>(serving(c.image)), std::runtime_error);
  }
}

TEST(MessageCatalog, EmptyCatalogLoadsWithoutAHeader) {
  // A file with no strings has no header and so no charset, yet it loads, unlike one whose header
  // lacks the charset.
  const std::locale loc = with_facet<char>(serving(build_mo({})));
  EXPECT_EQ(std::use_facet<narrow_facet>(loc).get(0, nullptr, ""), nullptr);
  EXPECT_EQ(std::use_facet<narrow_facet>(loc).get(0, nullptr, "Hello", 2), nullptr);
}

// Direct (the file itself, UTF-8 locale) and converted (a Latin-1 locale) catalogs, native and
// byte-swapped, with and without a hash table, must all answer alike.
TEST(MessageCatalog, EveryStorageAnswersAlike) {
  // A context is joined to its identifier by \x04, and singular and plural by a NUL, which is why
  // those strings are given with their length. The literals after \x04 and \x96 are split because
  // C and f are hexadecimal digits and would be read as part of the escape.
  const std::vector<mo_entry> entries = {
      {"", std::string(utf8_header) + "Plural-Forms: nplurals=2; plural=n != 1;\n"},
      {"Hello", "Hallo"},
      {"menu\x04Open", "\xC3\x96" "ffnen"},
      {"Open", "Auf"},
      {"\x04" "Close", "Zu"},
      {"Close", "Schliessen"},
      {"Empty", ""},
      {"a", std::string("a\0b", 3)},
      {std::string("file\0files", 10), std::string("Datei\0Dateien", 13)},
  };
  for (const bool swapped : {false, true}) {
    for (const bool hash : {true, false}) {
      for (const char* encoding : {"UTF-8", "ISO-8859-1"}) {
        SCOPED_TRACE(std::string(swapped ? "swapped " : "native ") + (hash ? "hashed " : "") + encoding);
        const std::locale loc = with_facet<char>(serving(build_mo(entries, hash, swapped), encoding));
        const narrow_facet& f = std::use_facet<narrow_facet>(loc);
        const bool latin1 = std::string(encoding) != "UTF-8";
        EXPECT_STREQ(f.get(0, nullptr, "Hello"), "Hallo");
        EXPECT_STREQ(f.get(0, "menu", "Open"), latin1 ? "\xD6" "ffnen" : "\xC3\x96" "ffnen");
        EXPECT_STREQ(f.get(0, nullptr, "Open"), "Auf");
        // An unknown context does not fall back to the message without one.
        EXPECT_EQ(f.get(0, "door", "Open"), nullptr);
        // An empty context is a context: both messages stay apart.
        EXPECT_STREQ(f.get(0, "", "Close"), "Zu");
        EXPECT_STREQ(f.get(0, nullptr, "Close"), "Schliessen");
        EXPECT_EQ(f.get(0, "", "Hello"), nullptr);
        // An empty translation counts as none, the same answer as for an identifier that is not
        // there.
        EXPECT_EQ(f.get(0, nullptr, "Empty"), nullptr);
        EXPECT_EQ(f.get(0, nullptr, "Missing"), nullptr);
        EXPECT_EQ(f.get(1, nullptr, "Hello"), nullptr);
        EXPECT_EQ(f.get(-1, nullptr, "Hello"), nullptr);
        // The rule n != 1 gives form 0 for 1, and form 1 for 5 and for 0. Without a number the
        // first form is shown.
        EXPECT_STREQ(f.get(0, nullptr, "a", 1), "a");
        EXPECT_STREQ(f.get(0, nullptr, "a", 5), "b");
        EXPECT_STREQ(f.get(0, nullptr, "file", 1), "Datei");
        EXPECT_STREQ(f.get(0, nullptr, "file", 0), "Dateien");
        EXPECT_STREQ(f.get(0, nullptr, "file"), "Datei");
        // The singular part of "file\0files" is the key; the plural part cannot be looked up.
        EXPECT_EQ(f.get(0, nullptr, "files"), nullptr);
      }
    }
  }
}

// A form index that the rule gives but the translation lacks, or that "nplurals=" does not
// allow, shows the first form.
TEST(MessageCatalog, PluralFormsBeyondTheTranslationShowTheFirst) {
  const auto catalog = [](const char* plural) {
    return build_mo({{"", std::string(utf8_header) + "Plural-Forms: nplurals=3; plural=" + plural + ";\n"},
                     {"a", std::string("a\0b", 3)}});
  };
  struct Case {
    const char* plural;
    long long n;
    const char* expected;
  };
  // The header allows three forms but the translation has two. So with the rule "n", 2 is allowed
  // and finds no text, while 3, -5 and 1LL << 62 lie outside the allowed forms. "n ==" is no
  // complete expression; the answers are then those of n != 1, "a" for 1 and "b" for 2.
  const Case cases[] = {
      {"2", 1, "a"},  {"n", 0, "a"},          {"n", 1, "b"},   {"n", 2, "a"},  {"n", 3, "a"},
      {"n", -5, "a"}, {"n", 1LL << 62, "a"}, {"n ==", 1, "a"}, {"n ==", 2, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plural) + " n=" + std::to_string(c.n));
    for (const char* encoding : {"UTF-8", "ISO-8859-1"}) {
      const std::locale loc = with_facet<char>(serving(catalog(c.plural), encoding));
      EXPECT_STREQ(std::use_facet<narrow_facet>(loc).get(0, nullptr, "a", c.n), c.expected);
    }
  }
}

// Text that is not valid in the catalog's charset costs only its own message, where the text
// has to be converted; the rest of the catalog, and the locale, load.
TEST(MessageCatalog, IllFormedTextLeavesOnlyItsMessageUntranslated) {
  // \xC3 opens a two-byte character in UTF-8: in "Broken" an x follows instead, and in "Cut" the
  // text ends. The key with \xFF is not looked up; it is there to show that a bad identifier does
  // not stop the loading.
  const std::vector<mo_entry> entries = {{"", utf8_header},
                                         {"Hello", "Hallo"},
                                         {"Broken", "Schl\xC3x"},
                                         {"Bad\xFFkey", "Schl\xC3\xBCssel"},
                                         {"Cut", "Gr\xC3"},
                                         {"Open", "Auf"}};
  for (const bool hash : {true, false}) {
    SCOPED_TRACE(hash ? "hashed" : "no hash table");
    const std::vector<char> image = build_mo(entries, hash);
    const std::locale wide = with_facet<wchar_t>(serving(image));
    const auto& w = std::use_facet<ql::message_format<wchar_t>>(wide);
    EXPECT_STREQ(w.get(0, nullptr, L"Hello"), L"Hallo");
    EXPECT_STREQ(w.get(0, nullptr, L"Open"), L"Auf");
    EXPECT_EQ(w.get(0, nullptr, L"Broken"), nullptr);
    EXPECT_EQ(w.get(0, nullptr, L"Cut"), nullptr);
    const std::locale latin1 = with_facet<char>(serving(image, "ISO-8859-1"));
    const narrow_facet& l = std::use_facet<narrow_facet>(latin1);
    EXPECT_STREQ(l.get(0, nullptr, "Hello"), "Hallo");
    EXPECT_EQ(l.get(0, nullptr, "Broken"), nullptr);
    EXPECT_EQ(l.get(0, nullptr, "Cut"), nullptr);
    // Where nothing is converted, the bytes are shown as they are.
    const std::locale utf8 = with_facet<char>(serving(image, "UTF-8"));
    EXPECT_STREQ(std::use_facet<narrow_facet>(utf8).get(0, nullptr, "Broken"), "Schl\xC3x");
  }
}

TEST(MessageCatalog, CharsetThePlatformCannotConvertIsNotLoaded) {
  gg::messages_info info;
  info.language = "ru";
  // Not UTF-8, so that narrow text has to be converted and the charset of the catalog matters.
  info.encoding = "ISO-8859-1";
  info.paths = {"/first", "/second"};
  info.domains.emplace_back("app");
  info.callback = [](const std::string& file, const std::string&) {
    // The first path names a charset that cannot be converted. The translation is the five
    // characters after the leading slash of the path, so "secon" proves that the search went on to
    // /second.
    const char* charset = file.rfind("/first/", 0) == 0 ? "NO-SUCH-CHARSET" : "UTF-8";
    return build_mo({{"", std::string("Content-Type: text/plain; charset=") + charset + "\n"},
                     {"Hello", file.substr(1, 5)}});
  };
  const std::locale loc = with_facet<char>(info);
  EXPECT_STREQ(std::use_facet<narrow_facet>(loc).get(0, nullptr, "Hello"), "secon");
  // With no other path left the locale is still made, just without translations: a charset that
  // cannot be converted is not an error.
  info.paths = {"/first"};
  EXPECT_EQ(std::use_facet<narrow_facet>(with_facet<char>(info)).get(0, nullptr, "Hello"), nullptr);
  EXPECT_EQ(std::use_facet<ql::message_format<wchar_t>>(with_facet<wchar_t>(info)).get(0, nullptr, L"Hello"), nullptr);
}

// A temporary catalog folder with things that are not catalogs where catalogs are expected.
class CatalogFiles : public testing::Test {
 protected:
  void SetUp() override {
    // An array, not a pointer to a literal, because mkdtemp writes the final name over the X's.
    char pattern[] = "/tmp/quarn_catalogs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { static_cast<void>(std::system(("rm -rf '" + root_ + "'").c_str())); }

  std::string folder(const std::string& language) {
    const std::string path = root_ + "/" + language + "/LC_MESSAGES";
    static_cast<void>(std::system(("mkdir -p '" + path + "'").c_str()));
    return path;
  }
  void write(const std::string& path, const std::vector<char>& bytes) {
    // The temporary stream closes the file at the end of the statement, so the bytes are there
    // before a test loads it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string root_;
};

TEST_F(CatalogFiles, OnlyRegularFilesAreRead) {
  const std::vector<char> catalog = build_mo({{"", utf8_header}, {"Hello", "Hallo"}});
  gg::messages_info info;
  info.language = "de";
  info.country = "DE";
  info.variant = "euro";
  info.encoding = "UTF-8";
  // Gives the search eight places, and the good catalog goes into the last, second/de. All that
  // stands in the earlier ones has to be passed over to reach it.
  info.paths = {root_, root_ + "/second"};
  info.domains.emplace_back("app");
  // A FIFO (which would block a reader), a folder, an empty file and a file too large to be a
  // catalog come first.
  ASSERT_EQ(mkfifo((folder("de_DE@euro") + "/app.mo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((folder("de@euro") + "/app.mo").c_str(), 0700), 0);
  write(folder("de_DE") + "/app.mo", {});
  // A valid catalog at first, so that a reader that ignored the size would show "Too large"
  // instead of "Hallo". The truncate call then stretches it to 268435457 bytes, one more than 256
  // MiB.
  write(folder("de") + "/app.mo", build_mo({{"", utf8_header}, {"Hello", "Too large"}}));
  ASSERT_EQ(truncate((folder("de") + "/app.mo").c_str(), (off_t(256) << 20) + 1), 0);
  write(folder("second/de") + "/app.mo", catalog);
  const std::locale loc = with_facet<char>(info);
  EXPECT_STREQ(std::use_facet<narrow_facet>(loc).get(0, nullptr, "Hello"), "Hallo");
}

TEST_F(CatalogFiles, MalformedFileStopsTheSearch) {
  gg::messages_info info;
  info.language = "de";
  info.encoding = "UTF-8";
  info.paths = {root_};
  info.domains.emplace_back("app");
  // Eight bytes get past the check for a short file, so it is the magic number that fails. Unlike
  // an empty or oversized file, this one is an error and is not passed over.
  write(folder("de") + "/app.mo", {'x', 'y', 'z', 'w', 0, 0, 0, 0});
  try {
    with_facet<char>(info);
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid file format - invalid magic number");
  }
}

}  // namespace
