// Saving and loading (a) a vector of one million small structs of numbers, (b) a graph of
// 100,000 nodes linked by shared_ptr and (c) ten million doubles, in each of our formats next
// to cereal's archive of the same kind:
//   text    our text archive, cereal's JSON archive, and a plain stream loop as the floor;
//   binary  our binary archive, cereal's binary archive, and memcpy into a buffer as the floor;
//   XML     our XML archive and cereal's XML archive.
// The floors write the numbers and nothing else, and rebuild the links from indexes written
// by hand.
#include <quarn/archive/binary_iarchive.hpp>
#include <quarn/archive/binary_oarchive.hpp>
#include <quarn/archive/text_iarchive.hpp>
#include <quarn/archive/text_oarchive.hpp>
#include <quarn/archive/xml_iarchive.hpp>
#include <quarn/archive/xml_oarchive.hpp>
#include <quarn/serialization/nvp.hpp>
#include <quarn/serialization/shared_ptr.hpp>
#include <quarn/serialization/vector.hpp>

#include <benchmark/benchmark.h>
#include <cereal/archives/binary.hpp>
#include <cereal/archives/json.hpp>
#include <cereal/archives/xml.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/vector.hpp>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Times saving to and loading from an in-memory string for three data sets: flat structs, a linked
// graph and plain doubles. samples(), graph() and doubles() build their data on first use and keep
// it. The codecs share one shape, static save() and load(), so register_pair() can turn a codec
// and a data function into two benchmarks, and register_workload() does that for eight codecs. The
// quarn archives go through the free serialize() functions, cereal through the member templates,
// and both list the fields in the same order.
struct sample {
  std::int32_t id = 0;
  double value = 0;
  float ratio = 0;
  std::uint16_t flags = 0;

  template <class Archive>
  void serialize(Archive& ar) {
    ar(id, value, ratio, flags);
  }
};

// Nodes are shared: one may be reached from the graph vector and from several edges, so a format
// has to bring back links to one object and not copies of it.
struct node {
  std::int32_t id = 0;
  double weight = 0;
  std::vector<std::shared_ptr<node>> edges;

  template <class Archive>
  void serialize(Archive& ar) {
    ar(id, weight, edges);
  }
};

using samples_type = std::vector<sample>;
using graph_type = std::vector<std::shared_ptr<node>>;
using doubles_type = std::vector<double>;

}  // namespace

// Ours are free functions: cereal would take a second member serialize for an ambiguity.
namespace quarn {
namespace serialization {

// Operator & writes with an output archive and reads with an input archive, so one function serves
// both directions and the field order cannot drift apart. XML needs the names.
template <class Archive>
void serialize(Archive& ar, sample& s, const unsigned int) {
  ar & make_nvp("id", s.id) & make_nvp("value", s.value) & make_nvp("ratio", s.ratio) & make_nvp("flags", s.flags);
}
template <class Archive>
void serialize(Archive& ar, node& n, const unsigned int) {
  ar & make_nvp("id", n.id) & make_nvp("weight", n.weight) & make_nvp("edges", n.edges);
}

}  // namespace serialization
}  // namespace quarn

namespace {

constexpr std::size_t sample_count = 1000000;
constexpr std::size_t node_count = 100000;
constexpr std::size_t double_count = 10000000;

const samples_type& samples() {
  static const samples_type data = [] {
    samples_type v(sample_count);
    for (std::size_t i = 0; i < v.size(); ++i) {
      // flags keeps the low 16 bits of i, so it wraps: 65535 is followed by 0, and i = 70000 gives
      // 4464.
      v[i] = sample{static_cast<std::int32_t>(i), i * 0.37 + 1e-3, static_cast<float>(i) / 7.0f,
                    static_cast<std::uint16_t>(i)};
    }
    return v;
  }();
  return data;
}

// Each node links to nodes made before it, so no save or load recurses deeply.
const graph_type& graph() {
  static const graph_type data = [] {
    graph_type nodes(node_count);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      nodes[i] = std::make_shared<node>();
      nodes[i]->id = static_cast<std::int32_t>(i);
      nodes[i]->weight = i * 0.5;
      // Node 5 links to 4 and 2, node 1 only to 0. Node 2 links to node 1 twice, as 2 - 1 and 2 /
      // 2 agree, so a duplicate link occurs in the data. That makes 199997 links in total.
      if (i > 0) nodes[i]->edges.push_back(nodes[i - 1]);
      if (i > 1) nodes[i]->edges.push_back(nodes[i / 2]);
    }
    return nodes;
  }();
  return data;
}

const doubles_type& doubles() {
  static const doubles_type data = [] {
    doubles_type v(double_count);
    // Runs from -3000000 to 9499998.75 and reaches zero at i = 2400000.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = i * 1.25 - 3e6;
    return v;
  }();
  return data;
}

// Our archives: the value under one name, as XML needs.
template <class OArchive, class IArchive>
struct quarn_codec {
  template <class T>
  static std::string save(const T& value) {
    std::ostringstream out;
    {
      // The archive must be destroyed before out.str() is read, so that anything its destructor
      // writes is in the string.
      OArchive oa(out);
      oa << quarn::serialization::make_nvp("data", value);
    }
    return out.str();
  }
  template <class T>
  static void load(const std::string& data, T& value) {
    std::istringstream in(data);
    IArchive ia(in);
    ia >> quarn::serialization::make_nvp("data", value);
  }
};

template <class OArchive, class IArchive>
struct cereal_codec {
  template <class T>
  static std::string save(const T& value) {
    std::ostringstream out;
    {
      // cereal's JSON and XML archives write their closing part in the destructor, so the text is
      // complete only after this block.
      OArchive ar(out);
      ar(cereal::make_nvp("data", value));
    }
    return out.str();
  }
  template <class T>
  static void load(const std::string& data, T& value) {
    std::istringstream in(data);
    IArchive ar(in);
    ar(cereal::make_nvp("data", value));
  }
};

using quarn_text = quarn_codec<quarn::archive::text_oarchive, quarn::archive::text_iarchive>;
using quarn_binary = quarn_codec<quarn::archive::binary_oarchive, quarn::archive::binary_iarchive>;
using quarn_xml = quarn_codec<quarn::archive::xml_oarchive, quarn::archive::xml_iarchive>;
using cereal_json = cereal_codec<cereal::JSONOutputArchive, cereal::JSONInputArchive>;
using cereal_binary = cereal_codec<cereal::BinaryOutputArchive, cereal::BinaryInputArchive>;
using cereal_xml = cereal_codec<cereal::XMLOutputArchive, cereal::XMLInputArchive>;

// Index of every node, for writing links as numbers.
std::unordered_map<const node*, std::size_t> node_indexes(const graph_type& nodes) {
  // Keyed by address, so it holds only while the graph it was made from is alive and unchanged.
  std::unordered_map<const node*, std::size_t> index;
  index.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) index.emplace(nodes[i].get(), i);
  return index;
}

// Has overloads for samples and graphs but none for doubles, so registering it for doubles would
// not compile.
struct stream_loop {
  static std::string save(const samples_type& v) {
    std::ostringstream os;
    // 17 significant digits let a double read back to the same value; the stream's default of 6
    // would not.
    os.precision(std::numeric_limits<double>::max_digits10);
    os << v.size() << '\n';
    for (const sample& s : v) os << s.id << ' ' << s.value << ' ' << s.ratio << ' ' << s.flags << '\n';
    return os.str();
  }
  static void load(const std::string& data, samples_type& v) {
    std::istringstream is(data);
    std::size_t count = 0;
    is >> count;
    v.resize(count);
    for (sample& s : v) is >> s.id >> s.value >> s.ratio >> s.flags;
  }
  static std::string save(const graph_type& nodes) {
    std::ostringstream os;
    os.precision(std::numeric_limits<double>::max_digits10);
    const auto index = node_indexes(nodes);
    os << nodes.size() << '\n';
    for (const auto& n : nodes) {
      // A node is one line of id, weight, link count and link indexes: node 5 becomes "5 2.5 2 4
      // 2".
      os << n->id << ' ' << n->weight << ' ' << n->edges.size();
      for (const auto& e : n->edges) os << ' ' << index.at(e.get());
      os << '\n';
    }
    return os.str();
  }
  static void load(const std::string& data, graph_type& nodes) {
    std::istringstream is(data);
    std::size_t count = 0;
    is >> count;
    nodes.resize(count);
    // A first pass makes the nodes so that a link can be set whatever the order of the indexes;
    // the second fills them in place, keeping the addresses already shared.
    for (auto& n : nodes) n = std::make_shared<node>();
    for (auto& n : nodes) {
      std::size_t edges = 0;
      is >> n->id >> n->weight >> edges;
      n->edges.resize(edges);
      for (auto& e : n->edges) {
        std::size_t target = 0;
        is >> target;
        e = nodes.at(target);
      }
    }
  }
};

// Appends and takes raw bytes at a position in a buffer.
struct byte_writer {
  std::string buffer;
  template <class T>
  void put(const T& value) {
    // Copies the object's bytes as they lie in memory, so T must be trivially copyable and the
    // reader needs the same type sizes and byte order.
    put_bytes(&value, sizeof value);
  }
  void put_bytes(const void* bytes, std::size_t size) {
    const std::size_t at = buffer.size();
    buffer.resize(at + size);
    std::memcpy(&buffer[at], bytes, size);
  }
};

struct byte_reader {
  // Held by reference: the string must outlive the reader. Nothing in the data marks a type, so
  // values must be taken with the types and in the order they were put.
  const std::string& buffer;
  std::size_t at = 0;
  template <class T>
  void take(T& value) {
    take_bytes(&value, sizeof value);
  }
  void take_bytes(void* bytes, std::size_t size) {
    std::memcpy(bytes, buffer.data() + at, size);
    at += size;
  }
};

struct memcpy_loop {
  static std::string save(const samples_type& v) {
    byte_writer out;
    // Fields are put one by one, which leaves out the struct's padding: 18 bytes per sample where
    // the struct commonly takes 24, or 18000008 bytes in total with an 8-byte size_t.
    out.buffer.reserve(sizeof(std::size_t) + v.size() * (sizeof(std::int32_t) + sizeof(double) + sizeof(float) +
                                                         sizeof(std::uint16_t)));
    out.put(v.size());
    for (const sample& s : v) {
      out.put(s.id);
      out.put(s.value);
      out.put(s.ratio);
      out.put(s.flags);
    }
    // A member of a local is not moved implicitly on return; without std::move the whole buffer
    // would be copied.
    return std::move(out.buffer);
  }
  static void load(const std::string& data, samples_type& v) {
    byte_reader in{data};
    std::size_t count = 0;
    in.take(count);
    v.resize(count);
    for (sample& s : v) {
      in.take(s.id);
      in.take(s.value);
      in.take(s.ratio);
      in.take(s.flags);
    }
  }
  static std::string save(const graph_type& nodes) {
    byte_writer out;
    const auto index = node_indexes(nodes);
    out.put(nodes.size());
    for (const auto& n : nodes) {
      // With an 8-byte size_t, node 5 takes 4 + 8 + 8 + 2 * 8 = 36 bytes.
      out.put(n->id);
      out.put(n->weight);
      out.put(n->edges.size());
      for (const auto& e : n->edges) out.put(index.at(e.get()));
    }
    return std::move(out.buffer);
  }
  static void load(const std::string& data, graph_type& nodes) {
    byte_reader in{data};
    std::size_t count = 0;
    in.take(count);
    nodes.resize(count);
    for (auto& n : nodes) n = std::make_shared<node>();
    for (auto& n : nodes) {
      std::size_t edges = 0;
      in.take(n->id);
      in.take(n->weight);
      in.take(edges);
      n->edges.resize(edges);
      for (auto& e : n->edges) {
        std::size_t target = 0;
        in.take(target);
        e = nodes.at(target);
      }
    }
  }
  static std::string save(const doubles_type& v) {
    byte_writer out;
    out.buffer.reserve(sizeof(std::size_t) + v.size() * sizeof(double));
    out.put(v.size());
    out.put_bytes(v.data(), v.size() * sizeof(double));
    return std::move(out.buffer);
  }
  static void load(const std::string& data, doubles_type& v) {
    byte_reader in{data};
    std::size_t count = 0;
    in.take(count);
    v.resize(count);
    in.take_bytes(v.data(), count * sizeof(double));
  }
};

template <class Codec, class Data>
void register_pair(const std::string& workload, const char* implementation, const Data& (*data)()) {
  // Workload "graph_binary" with "quarn" gives "graph_binary_save/quarn". The lambda captures the
  // function pointer, so no data is built until a benchmark that needs it runs.
  benchmark::RegisterBenchmark((workload + "_save/" + implementation).c_str(), [data](benchmark::State& state) {
    const Data& value = data();
    for (auto _ : state) benchmark::DoNotOptimize(Codec::save(value));
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((workload + "_load/" + implementation).c_str(), [data](benchmark::State& state) {
    // The input comes from the codec's own save() and is made before timing starts.
    const std::string saved = Codec::save(data());
    for (auto _ : state) {
      // A new object per iteration, so load() starts from an empty container; allocating and
      // freeing its contents count in the time.
      Data loaded;
      Codec::load(saved, loaded);
      benchmark::DoNotOptimize(loaded.data());
    }
  })->Unit(benchmark::kMillisecond);
}

template <class Data>
void register_workload(const std::string& name, const Data& (*data)()) {
  register_pair<quarn_text>(name, "quarn", data);
  register_pair<cereal_json>(name, "cereal_json", data);
  register_pair<stream_loop>(name, "stream_loop", data);
  register_pair<quarn_binary>(name + "_binary", "quarn", data);
  register_pair<cereal_binary>(name + "_binary", "cereal_binary", data);
  register_pair<memcpy_loop>(name + "_binary", "memcpy_loop", data);
  register_pair<quarn_xml>(name + "_xml", "quarn", data);
  register_pair<cereal_xml>(name + "_xml", "cereal_xml", data);
}

const bool registered = [] {
  register_workload("vector", &samples);
  register_workload("graph", &graph);
  // The doubles go to the binary codecs alone, as three pairs, which brings the total to 38
  // benchmarks.
  register_pair<quarn_binary>("doubles_binary", "quarn", &doubles);
  register_pair<cereal_binary>("doubles_binary", "cereal_binary", &doubles);
  register_pair<memcpy_loop>("doubles_binary", "memcpy_loop", &doubles);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
