#include "test_support.hpp"

#include <iconv.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace locale_test {

// glibc's newlocale loses the copy of LOCPATH it makes when a name does not exist there, and
// its gettext loses a node of a "plural=" expression that fails to parse (the oracle tests
// give it such headers on purpose).
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:argz_add_sep\nleak:__gettextparse\n";
}

// iconv loads and unloads its converters with the dynamic loader's own dlopen and dlclose,
// whose lock ThreadSanitizer does not see: two threads opening and closing descriptors look
// like a race on the loader's memory.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
  return "race:_dl_close_worker\n";
}

std::string use_private_locales() {
  setenv("LOCPATH", QUARN_TEST_LOCPATH, 1);
  return QUARN_TEST_LOCPATH;
}

std::optional<std::string> iconv_oracle(const std::string& to, const std::string& from,
                                        const std::string& input) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::vector<char> in(input.begin(), input.end());
  std::vector<char> out(input.size() * 8 + 16);
  char* in_cursor = in.data();
  std::size_t in_left = in.size();
  char* out_cursor = out.data();
  std::size_t out_left = out.size();
  std::optional<std::string> result;
  if (iconv(cd, &in_cursor, &in_left, &out_cursor, &out_left) != static_cast<std::size_t>(-1) &&
      iconv(cd, nullptr, nullptr, &out_cursor, &out_left) != static_cast<std::size_t>(-1))
    result = std::string(out.data(), out_cursor);
  iconv_close(cd);
  return result;
}

std::optional<std::string> iconv_tool(const std::string& to, const std::string& from,
                                      const std::string& input, bool omit_invalid) {
  char path[] = "/tmp/quarn_iconv_input_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return std::nullopt;
  const bool written = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  close(fd);
  std::optional<std::string> result;
  const std::string command = std::string("iconv") + (omit_invalid ? " -c" : "") + " -f '" + from +
                              "' -t '" + to + "' '" + path + "'";
  if (FILE* pipe = written ? popen(command.c_str(), "r") : nullptr) {
    std::string output;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
      output.append(buffer, got);
    const int status = pclose(pipe);
    // -c exits with 1 when it omitted something; anything else is a failure.
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || (omit_invalid && WEXITSTATUS(status) == 1)))
      result = output;
  }
  unlink(path);
  return result;
}

std::vector<std::uint32_t> iconv_byte_table(const std::string& charset) {
  std::vector<std::uint32_t> table(256, 0xFFFFFFFFu);
  iconv_t cd = iconv_open(wide_charset(), charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    char* in = &byte;
    std::size_t in_left = 1;
    std::uint32_t out[2];
    char* out_cursor = reinterpret_cast<char*>(out);
    std::size_t out_left = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Some charsets hold a character back until the flush (CP1255 waits for combining marks).
    if (iconv(cd, &in, &in_left, &out_cursor, &out_left) != static_cast<std::size_t>(-1) &&
        iconv(cd, nullptr, nullptr, &out_cursor, &out_left) != static_cast<std::size_t>(-1) &&
        out_left == sizeof(out) - 4)
      table[static_cast<std::size_t>(b)] = out[0];
  }
  iconv_close(cd);
  return table;
}

std::string wide_bytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

std::wstring from_wide_bytes(const std::string& bytes) {
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(&text[0], bytes.data(), text.size() * sizeof(wchar_t));
  return text;
}

scoped_env::scoped_env(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) saved_ = old;
  if (value != nullptr)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

scoped_env::~scoped_env() {
  if (saved_)
    setenv(name_.c_str(), saved_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace locale_test
