// A representative object graph for loading untrusted archives: polymorphic items shared
// between a shelf tree and an index, weak back pointers, a unique owner and most standard
// types. The fuzz targets and the hostile-input tests load it from arbitrary bytes in every
// format.
#ifndef QUARN_FUZZ_SERIALIZATION_DOCUMENT_HPP
#define QUARN_FUZZ_SERIALIZATION_DOCUMENT_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/binary_iarchive.hpp>
#include <quarn/archive/binary_oarchive.hpp>
#include <quarn/archive/iterators/dataflow_exception.hpp>
#include <quarn/archive/text_iarchive.hpp>
#include <quarn/archive/text_oarchive.hpp>
#include <quarn/archive/xml_iarchive.hpp>
#include <quarn/archive/xml_oarchive.hpp>
#include <quarn/serialization/array.hpp>
#include <quarn/serialization/base_object.hpp>
#include <quarn/serialization/bitset.hpp>
#include <quarn/serialization/complex.hpp>
#include <quarn/serialization/deque.hpp>
#include <quarn/serialization/export.hpp>
#include <quarn/serialization/level.hpp>
#include <quarn/serialization/list.hpp>
#include <quarn/serialization/map.hpp>
#include <quarn/serialization/nvp.hpp>
#include <quarn/serialization/optional.hpp>
#include <quarn/serialization/set.hpp>
#include <quarn/serialization/shared_ptr.hpp>
#include <quarn/serialization/string.hpp>
#include <quarn/serialization/tuple.hpp>
#include <quarn/serialization/unique_ptr.hpp>
#include <quarn/serialization/unordered_map.hpp>
#include <quarn/serialization/variant.hpp>
#include <quarn/serialization/vector.hpp>
#include <quarn/serialization/weak_ptr.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fuzz_document {

enum class medium : int { paper = 1, vinyl = 2 };

struct item {
  virtual ~item() = default;
  std::string title;
  std::optional<int> year;
  medium kind = medium::paper;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(title) & QUARN_SERIALIZATION_NVP(year) & QUARN_SERIALIZATION_NVP(kind);
  }
};

struct book : item {
  std::vector<std::string> authors;
  std::set<long> pages;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(item);
    ar & QUARN_SERIALIZATION_NVP(authors) & QUARN_SERIALIZATION_NVP(pages);
  }
};

struct disc : item {
  std::variant<int, std::string> format;
  std::bitset<12> flags;
  std::deque<float> track_lengths;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(item);
    ar & QUARN_SERIALIZATION_NVP(format) & QUARN_SERIALIZATION_NVP(flags);
    if (version >= 1) ar & QUARN_SERIALIZATION_NVP(track_lengths);
  }
};

// Shelves own their children, so an archive can describe a cycle of owners (a shelf among its
// own descendants), which shared_ptr cannot free. Every live shelf is known, so that
// break_cycles can free what such an archive left behind.
struct shelf {
  shelf() { live().insert(this); }
  shelf(const shelf&) = delete;
  shelf& operator=(const shelf&) = delete;
  ~shelf() { live().erase(this); }
  static std::set<shelf*>& live() {
    static std::set<shelf*> shelves;
    return shelves;
  }

  std::string name;
  std::vector<std::shared_ptr<item>> items;
  std::vector<std::shared_ptr<shelf>> children;
  std::weak_ptr<shelf> parent;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(name) & QUARN_SERIALIZATION_NVP(items);
    ar & QUARN_SERIALIZATION_NVP(children) & QUARN_SERIALIZATION_NVP(parent);
  }
};

// Takes no room in the archive: only its count is stored.
struct blank_page {
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};

struct document {
  std::shared_ptr<shelf> root;
  std::map<int, std::shared_ptr<item>> index;
  std::unique_ptr<item> featured;
  std::list<std::pair<int, char>> notes;
  std::unordered_map<std::string, std::complex<double>> measures;
  std::array<short, 3> version{};
  std::vector<blank_page> blanks;
  std::tuple<bool, unsigned char, std::wstring> extra;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(root) & QUARN_SERIALIZATION_NVP(index) & QUARN_SERIALIZATION_NVP(featured);
    ar & QUARN_SERIALIZATION_NVP(notes) & QUARN_SERIALIZATION_NVP(measures) & QUARN_SERIALIZATION_NVP(version);
    ar & QUARN_SERIALIZATION_NVP(blanks) & QUARN_SERIALIZATION_NVP(extra);
  }
};

// Frees the shelves that only a cycle of owners keeps alive; call it when no document is
// loaded, as it takes every shelf's children.
inline void break_cycles() {
  std::vector<std::shared_ptr<shelf>> released;
  for (shelf* s : shelf::live()) {
    released.insert(released.end(), s->children.begin(), s->children.end());
    s->children.clear();
  }
}

// Loads one document from `in` through Archive (built from `in` and `options`): the load must
// end in the document or in archive_exception / dataflow_exception. Afterwards frees what a
// failed load left behind.
template <class Archive, class Stream, class... Options>
void load_accepting_archive_errors(Stream& in, Options... options) {
  try {
    Archive ia(in, options...);
    document d;
    ia >> QUARN_SERIALIZATION_NVP(d);
  } catch (const quarn::archive::archive_exception&) {
  } catch (const quarn::archive::iterators::dataflow_exception&) {
  }
  break_cycles();
}

// A small document using every part of the graph.
inline document sample() {
  document d;
  d.root = std::make_shared<shelf>();
  d.root->name = "root";
  auto child = std::make_shared<shelf>();
  child->name = "music";
  child->parent = d.root;
  d.root->children.push_back(child);
  auto b = std::make_shared<book>();
  b->title = "Dune";
  b->year = 1965;
  b->authors = {"Frank Herbert"};
  b->pages = {1, 412};
  auto m = std::make_shared<disc>();
  m->title = "Blue";
  m->kind = medium::vinyl;
  m->format = std::string("LP");
  m->flags.set(3);
  m->track_lengths = {2.5f, 3.25f};
  d.root->items = {b, m};
  child->items = {m};
  d.index = {{1, b}, {2, m}};
  auto featured = std::make_unique<book>();
  featured->title = "Solo";
  d.featured = std::move(featured);
  d.notes = {{1, 'x'}, {2, 'y'}};
  d.measures = {{"weight", {1.5, -2}}};
  d.version = {1, 2, 3};
  d.blanks.resize(4);
  d.extra = {true, 200, L"w\u00e9"};
  return d;
}

}  // namespace fuzz_document

QUARN_CLASS_VERSION(fuzz_document::disc, 1)
QUARN_CLASS_IMPLEMENTATION(fuzz_document::blank_page, quarn::serialization::object_serializable)
QUARN_CLASS_EXPORT_GUID(fuzz_document::book, "book")
QUARN_CLASS_EXPORT_GUID(fuzz_document::disc, "disc")

#endif
