// Saving and loading (a) a vector of one million small structs of numbers and (b) a graph of
// 100,000 nodes linked by shared_ptr: our text archive, cereal's JSON archive, and a plain
// stream loop as the floor (it writes the numbers and nothing else, and rebuilds the links
// from indexes written by hand).
#include <quarn/archive/text_iarchive.hpp>
#include <quarn/archive/text_oarchive.hpp>
#include <quarn/serialization/shared_ptr.hpp>
#include <quarn/serialization/vector.hpp>

#include <benchmark/benchmark.h>
#include <cereal/archives/json.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/vector.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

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

struct node {
  std::int32_t id = 0;
  double weight = 0;
  std::vector<std::shared_ptr<node>> edges;

  template <class Archive>
  void serialize(Archive& ar) {
    ar(id, weight, edges);
  }
};

}  // namespace

// Ours are free functions: cereal would take a second member serialize for an ambiguity.
namespace quarn {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, sample& s, const unsigned int) {
  ar & s.id & s.value & s.ratio & s.flags;
}
template <class Archive>
void serialize(Archive& ar, node& n, const unsigned int) {
  ar & n.id & n.weight & n.edges;
}

}  // namespace serialization
}  // namespace quarn

namespace {

constexpr std::size_t sample_count = 1000000;
constexpr std::size_t node_count = 100000;

const std::vector<sample>& samples() {
  static const std::vector<sample> data = [] {
    std::vector<sample> v(sample_count);
    for (std::size_t i = 0; i < v.size(); ++i) {
      v[i] = sample{static_cast<std::int32_t>(i), i * 0.37 + 1e-3, static_cast<float>(i) / 7.0f,
                    static_cast<std::uint16_t>(i)};
    }
    return v;
  }();
  return data;
}

// Each node links to nodes made before it, so no save or load recurses deeply.
const std::vector<std::shared_ptr<node>>& graph() {
  static const std::vector<std::shared_ptr<node>> data = [] {
    std::vector<std::shared_ptr<node>> nodes(node_count);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      nodes[i] = std::make_shared<node>();
      nodes[i]->id = static_cast<std::int32_t>(i);
      nodes[i]->weight = i * 0.5;
      if (i > 0) nodes[i]->edges.push_back(nodes[i - 1]);
      if (i > 1) nodes[i]->edges.push_back(nodes[i / 2]);
    }
    return nodes;
  }();
  return data;
}

template <class T>
std::string quarn_text(const T& value) {
  std::ostringstream out;
  {
    quarn::archive::text_oarchive oa(out);
    oa << value;
  }
  return out.str();
}

template <class T>
std::string cereal_json(const T& value) {
  std::ostringstream out;
  {
    cereal::JSONOutputArchive ar(out);
    ar(value);
  }
  return out.str();
}

void stream_out(std::ostream& os, const std::vector<sample>& v) {
  os.precision(std::numeric_limits<double>::max_digits10);
  os << v.size() << '\n';
  for (const sample& s : v) os << s.id << ' ' << s.value << ' ' << s.ratio << ' ' << s.flags << '\n';
}

void stream_in(std::istream& is, std::vector<sample>& v) {
  std::size_t count = 0;
  is >> count;
  v.resize(count);
  for (sample& s : v) is >> s.id >> s.value >> s.ratio >> s.flags;
}

void stream_out(std::ostream& os, const std::vector<std::shared_ptr<node>>& nodes) {
  os.precision(std::numeric_limits<double>::max_digits10);
  std::unordered_map<const node*, std::size_t> index;
  index.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) index.emplace(nodes[i].get(), i);
  os << nodes.size() << '\n';
  for (const auto& n : nodes) {
    os << n->id << ' ' << n->weight << ' ' << n->edges.size();
    for (const auto& e : n->edges) os << ' ' << index.at(e.get());
    os << '\n';
  }
}

void stream_in(std::istream& is, std::vector<std::shared_ptr<node>>& nodes) {
  std::size_t count = 0;
  is >> count;
  nodes.resize(count);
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

template <class T>
std::string stream_text(const T& value) {
  std::ostringstream out;
  stream_out(out, value);
  return out.str();
}

template <class Data>
void save_quarn(benchmark::State& state, const Data& (*data)()) {
  const Data& value = data();
  for (auto _ : state) benchmark::DoNotOptimize(quarn_text(value));
}
template <class Data>
void save_cereal(benchmark::State& state, const Data& (*data)()) {
  const Data& value = data();
  for (auto _ : state) benchmark::DoNotOptimize(cereal_json(value));
}
template <class Data>
void save_stream(benchmark::State& state, const Data& (*data)()) {
  const Data& value = data();
  for (auto _ : state) benchmark::DoNotOptimize(stream_text(value));
}

template <class Data>
void load_quarn(benchmark::State& state, const Data& (*data)()) {
  const std::string text = quarn_text(data());
  for (auto _ : state) {
    std::istringstream in(text);
    quarn::archive::text_iarchive ia(in);
    Data loaded;
    ia >> loaded;
    benchmark::DoNotOptimize(loaded.data());
  }
}
template <class Data>
void load_cereal(benchmark::State& state, const Data& (*data)()) {
  const std::string text = cereal_json(data());
  for (auto _ : state) {
    std::istringstream in(text);
    cereal::JSONInputArchive ar(in);
    Data loaded;
    ar(loaded);
    benchmark::DoNotOptimize(loaded.data());
  }
}
template <class Data>
void load_stream(benchmark::State& state, const Data& (*data)()) {
  const std::string text = stream_text(data());
  for (auto _ : state) {
    std::istringstream in(text);
    Data loaded;
    stream_in(in, loaded);
    benchmark::DoNotOptimize(loaded.data());
  }
}

}  // namespace

BENCHMARK_CAPTURE(save_quarn, vector, &samples)->Name("vector_save/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save_cereal, vector, &samples)->Name("vector_save/cereal_json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save_stream, vector, &samples)->Name("vector_save/stream_loop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_quarn, vector, &samples)->Name("vector_load/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_cereal, vector, &samples)->Name("vector_load/cereal_json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_stream, vector, &samples)->Name("vector_load/stream_loop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save_quarn, graph, &graph)->Name("graph_save/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save_cereal, graph, &graph)->Name("graph_save/cereal_json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save_stream, graph, &graph)->Name("graph_save/stream_loop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_quarn, graph, &graph)->Name("graph_load/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_cereal, graph, &graph)->Name("graph_load/cereal_json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_stream, graph, &graph)->Name("graph_load/stream_loop")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
