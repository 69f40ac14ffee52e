// Counts the words of a text twice: once with the default allocator (every map node and every
// long word a separate trip to operator new), and once with the map's nodes in a monotonic
// arena and the words' characters in a pool. Prints the ten most frequent words, and for each
// run the time taken and the bytes obtained from the system allocator.
//
//   word_frequency [--top N] [FILE]      (without a file: a generated text of 400000 words)
#include "command_line.hpp"
#include "files.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <quarn/container/pmr/containers.hpp>
#include <quarn/container/pmr/monotonic_buffer_resource.hpp>
#include <quarn/container/pmr/unsynchronized_pool_resource.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace pmr = quarn::container::pmr;
namespace po = quarn::program_options;

namespace {

const example::program program{
    "word_frequency", "[options] [FILE]",
    "Counts the words of FILE (or of a generated text of 400000 words) twice: with the default\n"
    "allocator, and with the map's nodes in a monotonic arena and the words in a pool. Shows\n"
    "the most frequent words and, for each way, the time and the memory taken from the system."};

// "1 byte", "2 bytes".
std::string count(std::size_t n, const char* unit) {
  return std::to_string(n) + ' ' + unit + (n == 1 ? "" : "s");
}

// Passes everything to new/delete and keeps the largest number of bytes outstanding at once.
class counting_resource : public pmr::memory_resource {
 public:
  std::size_t peak() const { return peak_; }

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    void* p = pmr::new_delete_resource()->allocate(bytes, alignment);
    outstanding_ += bytes;
    peak_ = std::max(peak_, outstanding_);
    return p;
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
    pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    outstanding_ -= bytes;
  }
  bool do_is_equal(const pmr::memory_resource& other) const noexcept override { return &other == this; }

  std::size_t outstanding_ = 0;
  std::size_t peak_ = 0;
};

std::string generated_text() {
  static const char* const syllables[] = {"ka", "lo", "mer", "ti", "san", "do", "ve", "ru",
                                          "phen", "quar", "ex", "il", "om", "zu", "ber", "na"};
  std::mt19937 random(2026);
  // Word lengths and choices follow a skewed law, as in natural text.
  std::geometric_distribution<int> length(0.45);
  std::string text;
  for (int word = 0; word < 400000; ++word) {
    const int parts = 1 + std::min(length(random), 6);
    std::uniform_int_distribution<int> pick(0, 15);
    for (int i = 0; i < parts; ++i) text += syllables[std::min(pick(random), pick(random))];
    text += (word % 17 == 16) ? ".\n" : " ";
  }
  return text;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Calls f(word) for each maximal run of letters, lower-cased.
template <class F>
void for_each_word(const std::string& text, F f) {
  std::string word;
  for (char c : text) {
    if (is_letter(c)) {
      word += static_cast<char>(c | 0x20);
    } else if (!word.empty()) {
      f(word);
      word.clear();
    }
  }
  if (!word.empty()) f(word);
}

struct outcome {
  std::vector<std::pair<std::string, long>> top;
  std::size_t distinct;
  double seconds;
  std::size_t peak_bytes;
};

template <class Map>
void fill_top(const Map& counts, std::size_t top, outcome& result) {
  std::vector<std::pair<std::string, long>> all;
  for (const auto& entry : counts) all.emplace_back(std::string(entry.first), entry.second);
  top = std::min(top, all.size());
  // Ties are broken by the word, so that both counts list the same words.
  std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(top), all.end(),
                    [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
  all.resize(top);
  result.top = std::move(all);
  result.distinct = counts.size();
}

outcome count_with_default_allocator(const std::string& text, std::size_t top) {
  counting_resource system;
  outcome result{};
  const auto start = std::chrono::steady_clock::now();
  {
    // The default allocator, seen through a counting resource: one call per node and word.
    pmr::map<pmr::string, long> counts(&system);
    for_each_word(text, [&](const std::string& word) {
      ++counts[pmr::string(word.data(), word.size(), &system)];
    });
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fill_top(counts, top, result);
  }
  result.peak_bytes = system.peak();
  return result;
}

outcome count_with_arena_and_pool(const std::string& text, std::size_t top) {
  counting_resource system;
  outcome result{};
  const auto start = std::chrono::steady_clock::now();
  {
    pmr::monotonic_buffer_resource arena(&system);   // map nodes: never freed one by one
    pmr::unsynchronized_pool_resource pool(&system); // word characters: freed and reused
    pmr::map<pmr::string, long> counts(&arena);
    pmr::string key(&pool);
    for_each_word(text, [&](const std::string& word) {
      key.assign(word);
      auto found = counts.find(key);
      if (found != counts.end()) {
        ++found->second;
      } else {
        // The node lives in the arena; its key's characters, when too long for the string's
        // own buffer, in the pool.
        counts.emplace(std::piecewise_construct, std::forward_as_tuple(key, &pool),
                       std::forward_as_tuple(1));
      }
    });
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fill_top(counts, top, result);
  }
  result.peak_bytes = system.peak();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t top = 0;
  po::options_description options;
  options.add_options()
      ("top,n", po::value<std::size_t>(&top)->default_value(10)->value_name("n"), "how many of the most frequent words to show");
  po::options_description arguments;
  arguments.add_options()("file", po::value<std::string>(), "the text to count");
  po::positional_options_description positional;
  positional.add("file", 1);
  po::variables_map vm;
  if (const auto stop = example::parse_command_line(argc, argv, program, options, arguments, positional, vm))
    return *stop;

  std::string text;
  if (vm.count("file")) {
    const std::string& name = vm["file"].as<std::string>();
    if (const int error = example::read_file(name, text))
      return example::report_failure(program, "cannot read " + example::quoted(name) + ": " + std::strerror(error));
  } else {
    text = generated_text();
  }

  const outcome plain = count_with_default_allocator(text, top);
  const outcome pooled = count_with_arena_and_pool(text, top);
  if (plain.top != pooled.top || plain.distinct != pooled.distinct)
    return example::report_failure(program, "the two counts differ");
  std::printf("%s of text, %s; the most frequent:\n", count(text.size(), "byte").c_str(),
              count(plain.distinct, "distinct word").c_str());
  for (const auto& entry : plain.top) std::printf("  %-20s %ld\n", entry.first.c_str(), entry.second);
  std::printf("default allocator:        %8.1f ms, peak %9zu bytes from the system\n",
              plain.seconds * 1e3, plain.peak_bytes);
  std::printf("arena for the map, pool:  %8.1f ms, peak %9zu bytes from the system\n",
              pooled.seconds * 1e3, pooled.peak_bytes);
  return example::success;
}
