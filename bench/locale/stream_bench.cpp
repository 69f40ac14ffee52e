// Writing and reading a wide file as UTF-8: our facet against the standard library's
// (deprecated) codecvt_utf8.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <codecvt>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <locale>
#include <quarn/locale/encoding_utf.hpp>
#include <quarn/locale/utf8_codecvt.hpp>
#include <string>

#include "bench_text.hpp"

namespace {

// Times a whole file cycle: a wide text is written through a codecvt facet, read back through the
// same facet and checked by length. write_and_read() does the work for both benchmarks, which
// differ only in the locale they pass in. The text is converted from UTF-8 once and kept, and the
// temporary file is created before the loop.
const std::wstring& wide_text() {
  static const std::wstring text = quarn::locale::conv::utf_to_utf<wchar_t>(locale_bench::mixed_utf8_text());
  return text;
}

std::string temp_path() {
  char name[] = "/tmp/quarn_locale_bench_XXXXXX";
  // mkstemp creates the file and fills in the X's; only the name is needed, as the streams open it
  // themselves.
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  return name;
}

void write_and_read(benchmark::State& state, const std::locale& loc) {
  const std::wstring& text = wide_text();
  const std::string path = temp_path();
  for (auto _ : state) {
    {
      // Leaving this block closes the stream, which flushes the last buffered characters before
      // the file is read.
      std::wofstream out;
      out.imbue(loc);
      out.open(path);
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    std::wifstream in;
    in.imbue(loc);
    in.open(path);
    std::wstring back;
    back.reserve(text.size());
    back.assign(std::istreambuf_iterator<wchar_t>(in), std::istreambuf_iterator<wchar_t>());
    if (back.size() != text.size()) state.SkipWithError("the text did not read back");
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * locale_bench::mixed_utf8_text().size()));
}

void stream_quarn(benchmark::State& state) {
  // std::locale takes ownership of the facet, so nothing here deletes it.
  write_and_read(state, std::locale(std::locale::classic(), new quarn::locale::utf8_codecvt<wchar_t>()));
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void stream_std(benchmark::State& state) {
  write_and_read(state, std::locale(std::locale::classic(), new std::codecvt_utf8<wchar_t>()));
}
#pragma GCC diagnostic pop

BENCHMARK(stream_quarn)->Name("wfstream_utf8/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(stream_std)->Name("wfstream_utf8/std")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
