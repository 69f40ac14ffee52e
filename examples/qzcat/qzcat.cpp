// qzcat: decompresses gzip, bzip2, xz and zstd files to standard output, recognising the format
// by its magic bytes, and compresses with --compress.
//
//   qzcat [FILE...]                       decompress each FILE (or standard input, "-")
//   qzcat --compress FORMAT [FILE]        compress FILE (or standard input) as gzip, bzip2,
//                                         xz or zstd
//   qzcat --demo                          make files with the real tools in $TMPDIR (or /tmp),
//                                         read them back, and have the tools check ours
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <quarn/iostreams.hpp>
#include <string>

namespace io = quarn::iostreams;

namespace {

enum class format { gzip, bzip2, xz, zstd, unknown };

format detect(const std::string& magic) {
  const auto starts = [&magic](const char* bytes, std::size_t n) {
    return magic.size() >= n && magic.compare(0, n, bytes, n) == 0;
  };
  if (starts("\x1f\x8b", 2)) return format::gzip;
  if (starts("BZh", 3)) return format::bzip2;
  if (starts("\xfd" "7zXZ\0", 6)) return format::xz;
  if (starts("\x28\xb5\x2f\xfd", 4)) return format::zstd;
  return format::unknown;
}

format parse_format(const std::string& name) {
  if (name == "gzip") return format::gzip;
  if (name == "bzip2") return format::bzip2;
  if (name == "xz") return format::xz;
  if (name == "zstd") return format::zstd;
  return format::unknown;
}

// A source that first gives back the bytes read to recognise the format, then the rest of the
// descriptor: standard input cannot seek back.
class replaying_source {
 public:
  using char_type = char;
  using category = io::source_tag;

  replaying_source(std::string prefix, io::file_descriptor_source rest)
      : prefix_(std::move(prefix)), rest_(rest) {}

  std::streamsize read(char* s, std::streamsize n) {
    if (used_ < prefix_.size()) {
      const std::size_t count = std::min(prefix_.size() - used_, static_cast<std::size_t>(n));
      std::memcpy(s, prefix_.data() + used_, count);
      used_ += count;
      return static_cast<std::streamsize>(count);
    }
    return rest_.read(s, n);
  }

 private:
  std::string prefix_;
  std::size_t used_ = 0;
  io::file_descriptor_source rest_;
};

io::file_descriptor_source open_input(const std::string& name) {
  if (name == "-") return io::file_descriptor_source(STDIN_FILENO, io::never_close_handle);
  return io::file_descriptor_source(name);
}

void decompress(const std::string& name, int output = STDOUT_FILENO) {
  io::file_descriptor_source input = open_input(name);
  std::string magic(6, '\0');
  std::size_t got = 0;
  while (got < magic.size()) {
    const std::streamsize n = input.read(&magic[got], static_cast<std::streamsize>(magic.size() - got));
    if (n < 0) break;
    got += static_cast<std::size_t>(n);
  }
  magic.resize(got);

  io::filtering_istream in;
  in.exceptions(std::ios_base::badbit);
  switch (detect(magic)) {
    case format::gzip: in.push(io::gzip_decompressor()); break;
    case format::bzip2: in.push(io::bzip2_decompressor()); break;
    case format::xz: in.push(io::lzma_decompressor()); break;
    case format::zstd: in.push(io::zstd_decompressor()); break;
    case format::unknown: throw std::runtime_error(name + ": not in a known compressed format");
  }
  in.push(replaying_source(magic, input));
  io::copy(in, io::file_descriptor_sink(output, io::never_close_handle));
}

void compress(format f, const std::string& name, int output = STDOUT_FILENO) {
  io::filtering_ostream out;
  switch (f) {
    case format::gzip: out.push(io::gzip_compressor(io::gzip_params(6, name == "-" ? "" : name))); break;
    case format::bzip2: out.push(io::bzip2_compressor()); break;
    case format::xz: out.push(io::lzma_compressor(io::lzma_params(6, 0))); break;
    case format::zstd: out.push(io::zstd_compressor()); break;
    case format::unknown: throw std::runtime_error("formats: gzip, bzip2, xz, zstd");
  }
  out.push(io::file_descriptor_sink(output, io::never_close_handle));
  io::copy(open_input(name), out);
  out.reset();
}

int shell(const std::string& command) {
  std::cout << "$ " << command << std::endl;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int demo() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp != nullptr ? tmp : "/tmp") + "/qzcat-demo-XXXXXX";
  if (::mkdtemp(&dir[0]) == nullptr) throw std::runtime_error("cannot make a demo folder");
  int failures = shell("cd " + dir + " && printf 'first line\\nsecond line\\n' > text && " +
                       "gzip -k text && bzip2 -k text && xz -k text && zstd -q -k text");
  for (const char* suffix : {".gz", ".bz2", ".xz", ".zst"}) {
    std::cout << "qzcat " << dir << "/text" << suffix << std::endl;
    decompress(dir + "/text" + suffix);
  }
  for (const char* tool : {"gzip", "bzip2", "xz", "zstd"}) {
    const std::string ours = dir + "/ours." + tool;
    std::cout << "qzcat --compress " << tool << " " << dir << "/text > " << ours << std::endl;
    {
      io::file_descriptor_sink file(ours);
      compress(parse_format(tool), dir + "/text", file.handle());
    }
    failures += shell(std::string(tool) + " -t -v " + ours);
  }
  failures += shell("rm -rf " + dir);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 2 && std::strcmp(argv[1], "--demo") == 0) return demo();
    if (argc >= 3 && std::strcmp(argv[1], "--compress") == 0) {
      compress(parse_format(argv[2]), argc >= 4 ? argv[3] : "-");
      return 0;
    }
    if (argc == 1) decompress("-");
    for (int i = 1; i < argc; ++i) decompress(argv[i]);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "qzcat: " << e.what() << '\n';
    return 1;
  }
}
