// Temporary folders, test data and the command-line codec tools for the stream tests.
#ifndef QUARN_IOSTREAMS_TEST_SUPPORT_HPP
#define QUARN_IOSTREAMS_TEST_SUPPORT_HPP

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ios>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

namespace iostreams_test {

// A fresh folder under the build tree's temporary folder, removed with its contents.
class temp_dir {
 public:
  temp_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/quarn-iostreams-XXXXXX";
    if (::mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~temp_dir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios_base::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios_base::binary | std::ios_base::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Runs a shell command; its exit status.
inline int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Text that compresses well: lines of words with numbers.
inline std::string text_data(std::size_t size) {
  static const char* const words[] = {"stream ", "filter ", "device ", "chain ", "buffer ",
                                      "mapped ", "\n",      "file ",   "codec "};
  std::mt19937 rng(42);
  std::string s;
  while (s.size() < size) {
    s += words[rng() % 9];
    if (rng() % 5 == 0) s += std::to_string(rng() % 1000);
  }
  s.resize(size);
  return s;
}

// Bytes that do not compress.
inline std::string random_data(std::size_t size, unsigned seed = 7) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

}  // namespace iostreams_test

#endif
