// qzcat: decompresses gzip, bzip2, xz and zstd files to standard output, recognising the format
// by its magic bytes, and compresses with --compress.
//
//   qzcat [FILE...]                       decompress each FILE (or standard input, "-")
//   qzcat --compress FORMAT [FILE]        compress FILE (or standard input) as gzip, bzip2,
//                                         xz or zstd
//   qzcat --demo                          make files with the real tools in $TMPDIR (or /tmp),
//                                         read them back, and have the tools check ours
//
// A damaged or truncated file is reported with its name and what is wrong with it, and makes
// the exit status 1; the files after it are still read.
#include "command_line.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <quarn/iostreams.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace io = quarn::iostreams;
namespace po = quarn::program_options;

namespace {

const example::program program{
    "qzcat", "[options] [FILE...]",
    "Decompresses each gzip, bzip2, xz or zstd FILE to standard output, recognising the format\n"
    "by its first bytes; with no FILE, or when FILE is -, reads standard input."};

enum class format { gzip, bzip2, xz, zstd };

const char* name_of(format f) {
  switch (f) {
    case format::gzip: return "gzip";
    case format::bzip2: return "bzip2";
    case format::xz: return "xz";
    case format::zstd: return "zstd";
  }
  return "";
}

// Read by the option parser: a name it does not know makes --compress invalid.
std::istream& operator>>(std::istream& in, format& f) {
  std::string name;
  in >> name;
  for (const format candidate : {format::gzip, format::bzip2, format::xz, format::zstd})
    if (name == name_of(candidate)) {
      f = candidate;
      return in;
    }
  in.setstate(std::ios::failbit);
  return in;
}

std::optional<format> detect(const std::string& magic) {
  const auto starts = [&magic](const char* bytes, std::size_t n) {
    return magic.size() >= n && magic.compare(0, n, bytes, n) == 0;
  };
  if (starts("\x1f\x8b", 2)) return format::gzip;
  if (starts("BZh", 3)) return format::bzip2;
  if (starts("\xfd" "7zXZ\0", 6)) return format::xz;
  if (starts("\x28\xb5\x2f\xfd", 4)) return format::zstd;
  return std::nullopt;
}

// A failure that ends the work on one file; its text is the whole message.
struct file_failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the codec found wrong, in words: the codecs' exceptions carry a code. Nothing for an
// exception that is not a codec's.
std::optional<std::string> codec_failure(const std::ios_base::failure& e) {
  const auto truncated = [](const char* f) {
    return std::string("truncated ") + f + " data (the file ends before the compressed stream does)";
  };
  const auto damaged = [](const char* f, const char* how) { return std::string("damaged ") + f + " data (" + how + ")"; };
  if (const auto* gzip = dynamic_cast<const io::gzip_error*>(&e)) {
    switch (gzip->error()) {
      case io::gzip::bad_header: return std::string("not a valid gzip header");
      case io::gzip::bad_method: return std::string("the gzip header names an unknown compression method");
      case io::gzip::bad_footer: return truncated("gzip");
      case io::gzip::bad_crc: return damaged("gzip", "CRC-32 mismatch");
      case io::gzip::bad_length: return damaged("gzip", "length mismatch");
    }
    if (gzip->zlib_error_code() == io::zlib::buf_error) return truncated("gzip");
    if (gzip->zlib_error_code() == io::zlib::data_error) return damaged("gzip", "invalid deflate stream");
    return "gzip error " + std::to_string(gzip->error()) + ", zlib code " + std::to_string(gzip->zlib_error_code());
  }
  if (const auto* bzip2 = dynamic_cast<const io::bzip2_error*>(&e)) {
    const int code = bzip2->error();
    if (code == io::bzip2::unexpected_eof) return truncated("bzip2");
    if (code == io::bzip2::data_error) return damaged("bzip2", "invalid block");
    if (code == io::bzip2::data_error_magic) return std::string("not a valid bzip2 header");
    return "bzip2 error " + std::to_string(code);
  }
  if (const auto* xz = dynamic_cast<const io::lzma_error*>(&e)) {
    const int code = xz->error();
    if (code == io::lzma::buf_error) return truncated("xz");
    if (code == io::lzma::data_error) return damaged("xz", "invalid block");
    return "xz error " + std::to_string(code);
  }
  if (const auto* zstd = dynamic_cast<const io::zstd_error*>(&e)) {
    // zstd's error codes, which its API keeps stable; the exception holds their negation.
    constexpr std::size_t corruption_detected = 20, checksum_wrong = 22, src_size_wrong = 72;
    const std::size_t code = 0 - zstd->error();
    if (code == src_size_wrong) return truncated("zstd");
    if (code == corruption_detected) return damaged("zstd", "invalid block");
    if (code == checksum_wrong) return damaged("zstd", "checksum mismatch");
    return "zstd error " + std::to_string(code);
  }
  return std::nullopt;
}

// An output descriptor as a device of our own, so that a failed write is reported with the
// output's name and the system's reason.
class descriptor_sink {
 public:
  using char_type = char;
  using category = io::sink_tag;

  descriptor_sink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

  std::streamsize write(const char* s, std::streamsize n) {
    for (std::streamsize done = 0; done < n;) {
      const ssize_t written = ::write(fd_, s + done, static_cast<std::size_t>(n - done));
      if (written < 0 && errno != EINTR) {
        const int error = errno;
        throw file_failure("cannot write to " + name_ + ": " + std::strerror(error));
      }
      if (written > 0) done += written;
    }
    return n;
  }

 private:
  int fd_;
  std::string name_;
};

// Where the output goes: standard output, or (in the demo) a file.
struct output {
  int fd = STDOUT_FILENO;
  std::string name = "standard output";
};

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

std::string shown(const std::string& name) { return name == "-" ? "standard input" : example::quoted(name); }

// Standard input for "-", else the named file, opened here so that a failure gives the
// system's reason; the device adopts the descriptor and closes it.
io::file_descriptor_source open_input(const std::string& name) {
  if (name == "-") return io::file_descriptor_source(STDIN_FILENO, io::never_close_handle);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    throw file_failure("cannot open " + shown(name) + ": " + std::strerror(error));
  }
  io::file_descriptor_source source(fd, io::close_handle);
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
    throw file_failure("cannot read " + shown(name) + ": " + std::strerror(EISDIR));
  return source;
}

// Runs the work on one input and turns the exceptions of its codec and of its reading into a
// message naming the input.
template <class Work>
void on_input(const std::string& name, Work work) {
  try {
    work();
  } catch (const std::ios_base::failure& e) {
    if (const auto cause = codec_failure(e)) throw file_failure(shown(name) + ": " + *cause);
    throw file_failure("cannot read " + shown(name) + ": " + e.what());
  }
}

void decompress(const std::string& name, const output& to = {}) {
  io::file_descriptor_source input = open_input(name);
  on_input(name, [&] {
    std::string magic(6, '\0');
    std::size_t got = 0;
    while (got < magic.size()) {
      const std::streamsize n = input.read(&magic[got], static_cast<std::streamsize>(magic.size() - got));
      if (n < 0) break;
      got += static_cast<std::size_t>(n);
    }
    magic.resize(got);
    const std::optional<format> f = detect(magic);
    if (!f) throw file_failure(shown(name) + ": not in a known compressed format (gzip, bzip2, xz or zstd)");

    io::filtering_istream in;
    switch (*f) {
      case format::gzip: in.push(io::gzip_decompressor()); break;
      case format::bzip2: in.push(io::bzip2_decompressor()); break;
      case format::xz: in.push(io::lzma_decompressor()); break;
      case format::zstd: in.push(io::zstd_decompressor()); break;
    }
    in.push(replaying_source(magic, input));
    // With badbit among the exceptions a codec's error reaches us as its own exception.
    // (`std::cout << in.rdbuf()` would swallow it: the copy just stops, leaving only failbit
    // on std::cout, and a damaged file would pass for a short one.)
    in.exceptions(std::ios_base::badbit);
    // peek() has the chain decompress its next piece (and throws on an error), readsome()
    // takes what it made: everything before a damaged spot is written, as zcat does.
    descriptor_sink out(to.fd, to.name);
    std::vector<char> buffer(64 * 1024);
    while (in.peek() != std::char_traits<char>::eof()) {
      const std::streamsize n = in.readsome(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      out.write(buffer.data(), n);
    }
  });
}

void compress(format f, const std::string& name, const output& to = {}) {
  io::file_descriptor_source input = open_input(name);
  on_input(name, [&] {
    io::filtering_ostream out;
    out.exceptions(std::ios_base::badbit);
    switch (f) {
      case format::gzip: out.push(io::gzip_compressor(io::gzip_params(6, name == "-" ? "" : name))); break;
      case format::bzip2: out.push(io::bzip2_compressor()); break;
      case format::xz: out.push(io::lzma_compressor(io::lzma_params(6, 0))); break;
      case format::zstd: out.push(io::zstd_compressor()); break;
    }
    out.push(descriptor_sink(to.fd, to.name));
    io::copy(input, out);
    out.reset();  // writes the end of the compressed stream
  });
}

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int shell(const std::string& command) {
  std::cout << "$ " << command << std::endl;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The demo's folder, removed however the demo ends.
struct demo_folder {
  demo_folder() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qzcat-demo-XXXXXX";
    if (::mkdtemp(&path[0]) == nullptr) {
      const int error = errno;
      throw file_failure("cannot make a folder like " + example::quoted(path) + ": " + std::strerror(error));
    }
  }
  ~demo_folder() { shell("rm -rf " + shell_quoted(path)); }
  std::string path;
};

int demo() {
  const demo_folder folder;
  const std::string dir = shell_quoted(folder.path);
  int failures = shell("cd " + dir + " && printf 'first line\\nsecond line\\n' > text && " +
                       "gzip -k text && bzip2 -k text && xz -k text && zstd -q -k text");
  for (const char* suffix : {".gz", ".bz2", ".xz", ".zst"}) {
    std::cout << "qzcat " << folder.path << "/text" << suffix << std::endl;
    decompress(folder.path + "/text" + suffix);
  }
  for (const format f : {format::gzip, format::bzip2, format::xz, format::zstd}) {
    const std::string tool = name_of(f);
    const std::string ours = folder.path + "/ours." + tool;
    std::cout << "qzcat --compress " << tool << " " << folder.path << "/text > " << ours << std::endl;
    {
      io::file_descriptor_sink file(ours);
      compress(f, folder.path + "/text", {file.handle(), example::quoted(ours)});
    }
    failures += shell(tool + " -t -v " + shell_quoted(ours));
  }
  return failures == 0 ? example::success : example::failure;
}

}  // namespace

int main(int argc, char** argv) {
  po::options_description options;
  options.add_options()
      ("compress,c", po::value<format>()->value_name("format"),
       "compress FILE (or standard input) to standard output instead, as gzip, bzip2, xz or zstd")
      ("demo", "make files with the real tools in $TMPDIR (or /tmp), read them back, and have "
               "the tools check ours");
  po::options_description arguments;
  arguments.add_options()("file", po::value<std::vector<std::string>>(), "the files to read");
  po::positional_options_description positional;
  positional.add("file", -1);
  po::variables_map vm;
  if (const auto stop = example::parse_command_line(argc, argv, program, options, arguments, positional, vm))
    return *stop;

  std::vector<std::string> files =
      vm.count("file") ? vm["file"].as<std::vector<std::string>>() : std::vector<std::string>{"-"};
  try {
    if (vm.count("demo")) {
      if (vm.count("file") || vm.count("compress"))
        return example::report_usage_error(program, "--demo takes no other arguments");
      return demo();
    }
    if (vm.count("compress")) {
      if (files.size() > 1) return example::report_usage_error(program, "--compress takes one FILE at most");
      compress(vm["compress"].as<format>(), files.front());
      return example::success;
    }
  } catch (const file_failure& e) {
    return example::report_failure(program, e.what());
  }
  // Like zcat, a file that fails does not stop the ones after it.
  int status = example::success;
  for (const std::string& name : files) {
    try {
      decompress(name);
    } catch (const file_failure& e) {
      status = example::report_failure(program, e.what());
    }
  }
  return status;
}
