// A shop catalogue saved to a text archive and loaded back, then the same catalogue as a
// binary archive and as an XML document.
//
// The catalogue owns items of several kinds through pointers to their common base, and two
// indexes (by title and by year) point at the same items. After the round trip, each item
// exists once and both indexes still lead to it.
//
//   serialization_catalogue           save, print, load and compare; then binary and XML
//   serialization_catalogue damaged   load a damaged copy of the archive: an error, no crash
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

#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace shop {

class item {
 public:
  virtual ~item() = default;
  virtual std::string describe() const = 0;

  std::string title;
  int year = 0;
  double price = 0;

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
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(item);
    ar & QUARN_SERIALIZATION_NVP(author) & QUARN_SERIALIZATION_NVP(pages);
  }
};

class film : public item {
 public:
  std::string director;
  int minutes = 0;
  std::optional<std::string> subtitles;  // added in version 1
  std::string describe() const override {
    return "film by " + director + ", " + std::to_string(minutes) + " min" +
           (subtitles ? ", subtitles: " + *subtitles : "");
  }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(item);
    ar & QUARN_SERIALIZATION_NVP(director) & QUARN_SERIALIZATION_NVP(minutes);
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

struct catalogue {
  std::vector<std::shared_ptr<item>> items;
  std::map<std::string, std::shared_ptr<item>> by_title;
  std::multimap<int, std::shared_ptr<item>> by_year;

  void add(const std::shared_ptr<item>& i) {
    items.push_back(i);
    by_title[i->title] = i;
    by_year.emplace(i->year, i);
  }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(items) & QUARN_SERIALIZATION_NVP(by_title) & QUARN_SERIALIZATION_NVP(by_year);
  }
};

}  // namespace shop

QUARN_CLASS_VERSION(shop::film, 1)
QUARN_CLASS_EXPORT_GUID(shop::book, "book")
QUARN_CLASS_EXPORT_GUID(shop::film, "film")
QUARN_CLASS_EXPORT_GUID(shop::album, "album")

namespace {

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
  for (const auto& [year, i] : c.by_year) {
    std::cout << "  " << year << "  " << i->title << " (" << i->describe() << "), " << i->price << "\n";
  }
}

// Saves the catalogue in another format, shows the archive when asked, and loads it back.
template <class OArchive, class IArchive>
bool other_format(const shop::catalogue& c, const char* format, bool print) {
  std::ostringstream out;
  {
    OArchive oa(out);
    oa << quarn::serialization::make_nvp("catalogue", c);  // XML needs a name for every value
  }
  if (print) std::cout << "\nAs " << format << ":\n" << out.str();
  shop::catalogue loaded;
  std::istringstream in(out.str());
  IArchive ia(in);
  ia >> quarn::serialization::make_nvp("catalogue", loaded);
  std::cout << "The " << format << " archive (" << out.str().size() << " bytes) loads back " << loaded.items.size()
            << " items\n";
  const std::string alien = c.by_title.at("Alien")->describe();
  return loaded.items.size() == c.items.size() && loaded.by_title.at("Alien")->describe() == alien;
}

}  // namespace

int main(int argc, char** argv) {
  const bool damaged = argc > 1 && std::strcmp(argv[1], "damaged") == 0;

  std::ostringstream archive;
  {
    quarn::archive::text_oarchive oa(archive);
    oa << make_catalogue();
  }
  std::string text = archive.str();
  if (damaged) {
    // A misspelt class name, as in a damaged or forged file.
    text.replace(text.find("4 film"), 6, "4 flim");
  }
  std::cout << "The archive (" << text.size() << " bytes):\n" << text << "\n";

  shop::catalogue loaded;
  try {
    std::istringstream in(text);
    quarn::archive::text_iarchive ia(in);
    ia >> loaded;
  } catch (const quarn::archive::archive_exception& e) {
    std::cout << "Loading failed: " << e.what() << "\n";
    return 1;
  }

  std::cout << "Loaded " << loaded.items.size() << " items, by year:\n";
  show(loaded);

  // Every item is one object, whichever way it is reached.
  bool shared = true;
  for (const auto& i : loaded.items) {
    const auto same_year = loaded.by_year.equal_range(i->year);
    bool in_year_index = false;
    for (auto it = same_year.first; it != same_year.second; ++it) in_year_index |= it->second == i;
    shared = shared && loaded.by_title.at(i->title) == i && in_year_index && i.use_count() == 3;
  }
  loaded.by_title.at("Alien")->price = 12;
  std::cout << "Each item is shared by the list and both indexes: " << (shared ? "yes" : "no") << "\n";
  std::cout << "After a price change through the title index, the year index shows "
            << loaded.by_year.find(1979)->second->price << "\n";
  if (!shared) return 1;

  const shop::catalogue c = make_catalogue();
  const bool binary_ok =
      other_format<quarn::archive::binary_oarchive, quarn::archive::binary_iarchive>(c, "binary", false);
  const bool xml_ok = other_format<quarn::archive::xml_oarchive, quarn::archive::xml_iarchive>(c, "XML", true);
  return binary_ok && xml_ok ? 0 : 1;
}
