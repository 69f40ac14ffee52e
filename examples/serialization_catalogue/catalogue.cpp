// A shop catalogue saved to a text archive and loaded back, then the same catalogue as a
// binary archive and as an XML document.
//
// The catalogue owns items of several kinds through pointers to their common base, and two
// indexes (by title and by year) point at the same items. After the round trip, each item
// exists once and both indexes still lead to it.
//
//   serialization_catalogue                  save, print, load and compare; then binary and XML
//   serialization_catalogue --damaged        load a damaged copy of the archive: an error, no crash
//   serialization_catalogue --save FILE      save the catalogue to FILE (--format text, binary
//   serialization_catalogue --load FILE      or xml), or load one from FILE and list it
#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/binary_iarchive.hpp>
#include <quarn/archive/binary_oarchive.hpp>
#include <quarn/archive/text_iarchive.hpp>
#include <quarn/archive/text_oarchive.hpp>
#include <quarn/archive/xml_iarchive.hpp>
#include <quarn/archive/xml_oarchive.hpp>
#include <quarn/serialization/base_object.hpp>
#include <quarn/serialization/export.hpp>
#include <quarn/serialization/map.hpp>
#include <quarn/serialization/optional.hpp>
#include <quarn/serialization/shared_ptr.hpp>
#include <quarn/serialization/string.hpp>
#include <quarn/serialization/vector.hpp>
#include <quarn/serialization/version.hpp>

#include "command_line.hpp"
#include "files.hpp"

#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace shop {

// Builds a small catalogue, writes it through an archive class into a byte string, reads it back
// into a fresh catalogue and checks or lists the result. The item kinds share an abstract base,
// and each serialize() serves both saving and loading, so field order is the archive's layout.
// saved() and loaded() do the conversion for any archive type, and with_archives() picks that type
// from the format chosen at run time. main() runs one of save(), load() and tour(). The first two
// pass the bytes through a file, while tour() keeps them in memory and also checks that pointers
// are still shared after loading.
class item {
 public:
  // Items are held and destroyed through pointers to this base, and the virtual functions make it
  // polymorphic, so the real class can be found at run time.
  virtual ~item() = default;
  virtual std::string describe() const = 0;

  std::string title;
  int year = 0;
  double price = 0;

  // The & operator writes with an output archive and reads with an input archive. Reordering the
  // fields therefore changes the layout, and archives saved earlier no longer match.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(title) & QUARN_SERIALIZATION_NVP(year) & QUARN_SERIALIZATION_NVP(price);
  }
};

class book : public item {
 public:
  std::string author;
  int pages = 0;
  std::string describe() const override { return "book by " + author + ", " + std::to_string(pages) + " pages"; }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    // The base part goes first, under the name "item"; without this line title, year and price
    // would be missing from the archive.
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(item);
    ar & QUARN_SERIALIZATION_NVP(author) & QUARN_SERIALIZATION_NVP(pages);
  }
};

class film : public item {
 public:
  std::string director;
  int minutes = 0;
  // Empty means no subtitles are known, and describe() then leaves that part out. It also stays
  // empty when a version 0 archive is loaded.
  std::optional<std::string> subtitles;  // added in version 1
  std::string describe() const override {
    return "film by " + director + ", " + std::to_string(minutes) + " min" +
           (subtitles ? ", subtitles: " + *subtitles : "");
  }

  // When loading, version is the one recorded in the archive; when saving, it is the current class
  // version declared below.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(item);
    ar & QUARN_SERIALIZATION_NVP(director) & QUARN_SERIALIZATION_NVP(minutes);
    // A version 0 archive holds no subtitles, so reading them would consume the data that follows.
    // A field added later needs a higher class version and a test like this one.
    if (version >= 1) ar & QUARN_SERIALIZATION_NVP(subtitles);
  }
};

class album : public item {
 public:
  std::string artist;
  std::vector<std::string> tracks;
  std::string describe() const override {
    return "album by " + artist + ", " + std::to_string(tracks.size()) + " tracks";
  }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(item);
    ar & QUARN_SERIALIZATION_NVP(artist) & QUARN_SERIALIZATION_NVP(tracks);
  }
};

// The list and both indexes share ownership of the items. The indexes are keyed by copies of title
// and year, so changing either in an item does not move its entry.
struct catalogue {
  std::vector<std::shared_ptr<item>> items;
  std::map<std::string, std::shared_ptr<item>> by_title;
  std::multimap<int, std::shared_ptr<item>> by_year;

  // The pointer must not be null, and title and year must be set before the call, since they
  // become the keys. A repeated title makes by_title lead to the newer item, while the list and
  // by_year keep both; items of the same year stay side by side.
  void add(const std::shared_ptr<item>& i) {
    items.push_back(i);
    by_title[i->title] = i;
    by_year.emplace(i->year, i);
  }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    // All three containers belong in one archive: that is what lets the library recognise a
    // repeated pointer and restore one shared object instead of three copies.
    ar & QUARN_SERIALIZATION_NVP(items) & QUARN_SERIALIZATION_NVP(by_title) & QUARN_SERIALIZATION_NVP(by_year);
  }
};

}  // namespace shop

// Raise this number whenever the film layout changes. The exported names below are stored in
// archives to tell which class to create, so renaming one makes older archives unreadable; tour()
// also searches for "film" in the text.
QUARN_CLASS_VERSION(shop::film, 1)
QUARN_CLASS_EXPORT_GUID(shop::book, "book")
QUARN_CLASS_EXPORT_GUID(shop::film, "film")
QUARN_CLASS_EXPORT_GUID(shop::album, "album")

namespace po = quarn::program_options;

namespace {

const example::program program{
    "serialization_catalogue", "[options]",
    "Saves a small shop catalogue (books, films and albums behind pointers to their base, and\n"
    "two indexes that lead to the same items) and loads it back. Without options: a tour of the\n"
    "text, binary and XML archives in memory."};

enum class format { text, binary, xml };

// Read by the option parser: a name it does not know makes --format invalid.
std::istream& operator>>(std::istream& in, format& f) {
  std::string name;
  in >> name;
  // These spellings must match those written by operator<<. On an unknown word f keeps its value
  // and the stream is marked as failed.
  if (name == "text") f = format::text;
  else if (name == "binary") f = format::binary;
  else if (name == "xml") f = format::xml;
  else in.setstate(std::ios::failbit);
  return in;
}

std::ostream& operator<<(std::ostream& out, format f) {
  return out << (f == format::text ? "text" : f == format::binary ? "binary" : "xml");
}

std::string an_archive_of(format f) {
  return f == format::text ? "a text archive" : f == format::binary ? "a binary archive" : "an XML archive";
}

// The archive classes of a format, as one type.
template <class OArchive, class IArchive>
struct archives {
  using oarchive = OArchive;
  using iarchive = IArchive;
};

// Calls work(archives<...>{}) with the archive classes of the format.
template <class Work>
auto with_archives(format f, Work work) {
  namespace qa = quarn::archive;
  // Each branch passes a different type, so work is usually a generic lambda, and its result must
  // have the same type for all three. Text is returned after the switch so that every path returns
  // a value.
  switch (f) {
    case format::binary: return work(archives<qa::binary_oarchive, qa::binary_iarchive>{});
    case format::xml: return work(archives<qa::xml_oarchive, qa::xml_iarchive>{});
    case format::text: break;
  }
  return work(archives<qa::text_oarchive, qa::text_iarchive>{});
}

template <class OArchive>
std::string saved(const shop::catalogue& c) {
  std::ostringstream out;
  {
    // The inner block destroys the archive before the string is taken, because an archive may
    // write its ending in its destructor, as XML does with its closing tag.
    OArchive oa(out);
    oa << quarn::serialization::make_nvp("catalogue", c);  // XML needs a name for every value
  }
  return out.str();
}

template <class IArchive>
shop::catalogue loaded(const std::string& bytes) {
  shop::catalogue c;
  std::istringstream in(bytes);
  // Opening the archive may already throw, for instance on a wrong header, so callers put the
  // whole call inside their try block.
  IArchive ia(in);
  ia >> quarn::serialization::make_nvp("catalogue", c);
  return c;
}

// Why an archive could not be loaded, in words.
std::string load_failure(const quarn::archive::archive_exception& e) {
  using quarn::archive::archive_exception;
  // Known codes get a plain explanation, and the rest fall back to the library's message. The
  // class name is added only when the exception carries one.
  switch (e.code) {
    case archive_exception::ex_invalid_signature:
      return "not an archive of this format (its header is wrong)";
    case archive_exception::ex_unsupported_version:
      return "written by a newer version of the serialization library";
    case archive_exception::ex_unsupported_class_version:
      return "written by a newer version of this program";
    case archive_exception::ex_unregistered_class:
      return std::string("it names a class this program does not know") +
             (*e.class_name() != '\0' ? std::string(": ") + e.class_name() : std::string());
    case archive_exception::ex_input_stream_error:
      return std::string("the archive is truncated or damaged (") + e.what() + ")";
    default:
      return e.what();
  }
}

// What is wrong with a loaded catalogue whose archive was well-formed, or "" when nothing is.
std::string defect(const shop::catalogue& c) {
  // A null pointer can be stored in a valid archive, so loading does not refuse it, but show()
  // would dereference it.
  for (const auto& i : c.items)
    if (!i) return "an item of the list is empty";
  for (const auto& entry : c.by_title)
    if (!entry.second) return "the title index leads to an empty item";
  for (const auto& entry : c.by_year)
    if (!entry.second) return "the year index leads to an empty item";
  return "";
}

// Each call creates new items. tour() and other_format() rely on the title "Alien", and tour()
// also on its year, 1979.
shop::catalogue make_catalogue() {
  shop::catalogue c;
  auto dune = std::make_shared<shop::book>();
  dune->title = "Dune";
  dune->year = 1965;
  dune->price = 9.99;
  dune->author = "Frank Herbert";
  dune->pages = 412;
  auto alien = std::make_shared<shop::film>();
  alien->title = "Alien";
  alien->year = 1979;
  alien->price = 14.5;
  alien->director = "Ridley Scott";
  alien->minutes = 117;
  alien->subtitles = "en, fr";
  auto blue = std::make_shared<shop::album>();
  blue->title = "Blue";
  blue->year = 1971;
  blue->price = 11;
  blue->artist = "Joni Mitchell";
  blue->tracks = {"All I Want", "My Old Man", "Little Green"};
  c.add(dune);
  c.add(alien);
  c.add(blue);
  return c;
}

void show(const shop::catalogue& c) {
  // The multimap is sorted by key, so the sample prints Dune (1965), Blue (1971), then Alien
  // (1979).
  for (const auto& [year, i] : c.by_year) {
    std::cout << "  " << year << "  " << i->title << " (" << i->describe() << "), " << i->price << "\n";
  }
}

// Saves the catalogue in another format, shows the archive when asked, and loads it back.
template <class Archives>
bool other_format(const shop::catalogue& c, const char* format, bool print) {
  const std::string bytes = saved<typename Archives::oarchive>(c);
  if (print) std::cout << "\nAs " << format << ":\n" << bytes;
  const shop::catalogue back = loaded<typename Archives::iarchive>(bytes);
  std::cout << "The " << format << " archive (" << bytes.size() << " bytes) loads back " << back.items.size()
            << " items\n";
  // describe() is virtual, so equal texts show that the film came back as a film with its
  // director, minutes and subtitles: "film by Ridley Scott, 117 min, subtitles: en, fr".
  const std::string alien = c.by_title.at("Alien")->describe();
  return back.items.size() == c.items.size() && back.by_title.at("Alien")->describe() == alien;
}

int tour(bool damaged) {
  namespace qa = quarn::archive;
  std::string text = saved<qa::text_oarchive>(make_catalogue());
  // The 4 is the length of the name that follows. The new name has the same length, so the text
  // still splits correctly and loading fails on the unknown class.
  if (damaged) {
    // A misspelt class name, as in a damaged or forged file.
    text.replace(text.find("4 film"), 6, "4 flim");
  }
  std::cout << "The archive (" << text.size() << " bytes):\n" << text << "\n";

  shop::catalogue c;
  try {
    c = loaded<qa::text_iarchive>(text);
  } catch (const qa::archive_exception& e) {
    return example::report_failure(program, "cannot load the archive: " + load_failure(e));
  }

  std::cout << "Loaded " << c.items.size() << " items, by year:\n";
  show(c);

  // Every item is one object, whichever way it is reached.
  bool shared = true;
  for (const auto& i : c.items) {
    // Several items may share a year, so the whole range is searched for this very pointer, not
    // for an equal item.
    const auto same_year = c.by_year.equal_range(i->year);
    bool in_year_index = false;
    for (auto it = same_year.first; it != same_year.second; ++it) in_year_index |= it->second == i;
    // The three owners are the list, the title index and the year index. The loop variable is a
    // reference and adds none; a copy would make the count 4.
    shared = shared && c.by_title.at(i->title) == i && in_year_index && i.use_count() == 3;
  }
  // The price goes from 14.5 to 12 through one index; the other shows 12 only if both lead to the
  // same object.
  c.by_title.at("Alien")->price = 12;
  std::cout << "Each item is shared by the list and both indexes: " << (shared ? "yes" : "no") << "\n";
  std::cout << "After a price change through the title index, the year index shows "
            << c.by_year.find(1979)->second->price << "\n";
  if (!shared) return example::failure;

  // A fresh catalogue, so the price change above does not reach the binary and XML archives.
  const shop::catalogue original = make_catalogue();
  // Both results are computed before they are combined, so XML is still tried when the binary
  // comparison fails.
  const bool binary_ok = other_format<archives<qa::binary_oarchive, qa::binary_iarchive>>(original, "binary", false);
  const bool xml_ok = other_format<archives<qa::xml_oarchive, qa::xml_iarchive>>(original, "XML", true);
  return binary_ok && xml_ok ? example::success : example::failure;
}

int save(const std::string& file, format f) {
  // The lambda's argument is an empty tag whose type alone matters. The archive is complete in
  // memory before the file is replaced.
  const std::string bytes = with_archives(f, [](auto kind) {
    return saved<typename decltype(kind)::oarchive>(make_catalogue());
  });
  if (const int error = example::replace_file(file, bytes))
    return example::report_failure(program, "cannot write " + example::quoted(file) + ": " + std::strerror(error));
  std::cout << "saved the catalogue to " << file << " as " << an_archive_of(f) << " of " << bytes.size()
            << " bytes\n";
  return example::success;
}

int load(const std::string& file, format f) {
  std::string bytes;
  if (const int error = example::read_file(file, bytes))
    return example::report_failure(program, "cannot read " + example::quoted(file) + ": " + std::strerror(error));
  // Declared outside the try block because it is used after it. Nothing is listed until the
  // archive has loaded and defect() has found no empty item.
  shop::catalogue c;
  try {
    c = with_archives(f, [&bytes](auto kind) { return loaded<typename decltype(kind)::iarchive>(bytes); });
  } catch (const quarn::archive::archive_exception& e) {
    return example::report_failure(program, "cannot load " + example::quoted(file) + " as " + an_archive_of(f) +
                                                ": " + load_failure(e));
  }
  if (const std::string what = defect(c); !what.empty())
    return example::report_failure(program, "cannot load " + example::quoted(file) + ": " + what);
  std::cout << c.items.size() << (c.items.size() == 1 ? " item" : " items") << ", by year:\n";
  show(c);
  return example::success;
}

}  // namespace

int main(int argc, char** argv) {
  format f = format::text;
  po::options_description options;
  options.add_options()
      ("save", po::value<std::string>()->value_name("file"), "save the catalogue to a file")
      ("load", po::value<std::string>()->value_name("file"), "load a catalogue from a file and list it")
      ("format,f", po::value<format>(&f)->default_value(format::text)->value_name("format"),
       "the archive format of the file: text, binary or xml")
      ("damaged", "take the tour with a damaged copy of the text archive: an error, no crash");
  po::variables_map vm;
  if (const auto stop = example::parse_command_line(argc, argv, program, options, vm)) return *stop;
  // Each count is 0 or 1 here, so --save with --load gives 2 and is refused, while a sum of 0
  // leads to the tour.
  if (vm.count("save") + vm.count("load") + vm.count("damaged") > 1)
    return example::report_usage_error(program, "choose one of --save, --load and --damaged");
  if (vm.count("save")) return save(vm["save"].as<std::string>(), f);
  if (vm.count("load")) return load(vm["load"].as<std::string>(), f);
  return tour(vm.count("damaged") != 0);
}
