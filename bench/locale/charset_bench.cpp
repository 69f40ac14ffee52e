// Charset to UTF-8 and back: ours against one direct iconv call and ICU's converters.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unicode/ucnv.h>

#include <memory>
#include <quarn/locale/encoding.hpp>
#include <string>

#include "bench_text.hpp"

namespace conv = quarn::locale::conv;

namespace {

// Only the exact name KOI8-R selects the Cyrillic text; any other name gets the Latin-1 one, so a
// new charset needs its own branch here and in utf8_of.
const std::string& source(const std::string& charset) {
  return charset == "KOI8-R" ? locale_bench::koi8r_text() : locale_bench::latin1_text();
}

// The first call converts both texts, whichever charset is asked for. The from_utf benchmarks call
// it before their loops, so this work is not timed, and all three implementations convert the same
// UTF-8 bytes back.
const std::string& utf8_of(const std::string& charset) {
  static const std::string latin1 = conv::to_utf<char>(locale_bench::latin1_text(), "ISO-8859-1");
  static const std::string koi8r = conv::to_utf<char>(locale_bench::koi8r_text(), "KOI8-R");
  return charset == "KOI8-R" ? koi8r : latin1;
}

// The peers write into a fresh buffer of the largest size the output can take, left
// uninitialised, as a C program would: like ours, they pay for the memory they write.
struct peer_output {
  // Inside the initialisers size means the parameter, not the member, so the allocation doesn't
  // depend on the member that is set after it.
  explicit peer_output(std::size_t size) : bytes(new char[size]), size(size) {}
  std::unique_ptr<char[]> bytes;
  std::size_t size;
};

// One iconv call over the whole text; returns the output length.
std::size_t raw_iconv(const char* to, const char* from, const std::string& in) {
  // A UTF-8 character takes at most 4 bytes, so four times the input is enough for a single-byte
  // charset: 64 MiB of text gets a 256 MiB buffer.
  peer_output out(in.size() * 4);
  iconv_t cd = iconv_open(to, from);
  // iconv takes a pointer to non-const char although it only reads the input, hence the cast.
  char* in_cursor = const_cast<char*>(in.data());
  std::size_t in_left = in.size();
  char* out_cursor = out.bytes.get();
  std::size_t out_left = out.size;
  iconv(cd, &in_cursor, &in_left, &out_cursor, &out_left);
  iconv_close(cd);
  // iconv counts the free space down, so the difference is what it wrote. For the 4 Latin-1 bytes
  // of "Grüß" the buffer has 16 bytes, 10 stay free, and the result is 6.
  return out.size - out_left;
}

// ICU has no direct route between two charsets: ucnv_convertEx decodes into UTF-16 and encodes
// from there, refilling the small pivot buffer as often as the text needs.
std::size_t icu_convert(const char* to, const char* from, const std::string& in) {
  peer_output out(in.size() * 4);
  UErrorCode status = U_ZERO_ERROR;
  // ICU functions return at once when the status already holds an error, so one status variable
  // can run through all three calls. The pointers close the converters on return.
  std::unique_ptr<UConverter, void (*)(UConverter*)> source_cnv(ucnv_open(from, &status), ucnv_close);
  std::unique_ptr<UConverter, void (*)(UConverter*)> target_cnv(ucnv_open(to, &status), ucnv_close);
  char* target = out.bytes.get();
  const char* src = in.data();
  UChar pivot[1024];
  // Both pivot pointers start at the same place, which tells ICU that the pivot holds nothing yet.
  UChar* pivot_source = pivot;
  UChar* pivot_target = pivot;
  // The first true resets both converters and the pivot before starting; the second says that the
  // input is complete, so a character cut off at the end is not held back for another call.
  ucnv_convertEx(target_cnv.get(), source_cnv.get(), &target, out.bytes.get() + out.size, &src,
                 in.data() + in.size(), pivot, &pivot_source, &pivot_target, pivot + 1024, true,
                 true, &status);
  return static_cast<std::size_t>(target - out.bytes.get());
}

void to_utf_quarn(benchmark::State& state, const std::string& charset) {
  // Fetched before the loop, so building the text on first use is not timed.
  const std::string& in = source(charset);
  for (auto _ : state) benchmark::DoNotOptimize(conv::to_utf<char>(in, charset));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void to_utf_iconv(benchmark::State& state, const std::string& charset) {
  const std::string& in = source(charset);
  // The target charset comes first, as in iconv_open. The converter is opened and closed in each
  // iteration, which is negligible beside 64 MiB of text.
  for (auto _ : state) benchmark::DoNotOptimize(raw_iconv("UTF-8", charset.c_str(), in));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void to_utf_icu(benchmark::State& state, const std::string& charset) {
  const std::string& in = source(charset);
  for (auto _ : state) benchmark::DoNotOptimize(icu_convert("UTF-8", charset.c_str(), in));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void from_utf_quarn(benchmark::State& state, const std::string& charset) {
  const std::string& in = utf8_of(charset);
  for (auto _ : state) benchmark::DoNotOptimize(conv::from_utf(in, charset));
  // Counts the UTF-8 input, which is longer than the same text in the charset, so these rates
  // shouldn't be set directly against the to_utf ones.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void from_utf_iconv(benchmark::State& state, const std::string& charset) {
  const std::string& in = utf8_of(charset);
  for (auto _ : state) benchmark::DoNotOptimize(raw_iconv(charset.c_str(), "UTF-8", in));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void from_utf_icu(benchmark::State& state, const std::string& charset) {
  const std::string& in = utf8_of(charset);
  // The same two helpers serve both directions; only the order of the names changes.
  for (auto _ : state) benchmark::DoNotOptimize(icu_convert(charset.c_str(), "UTF-8", in));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

// The string is passed as the benchmark's second argument and chooses both the text and the
// converter. The label latin1 is replaced in the report by the name set here, which groups the
// three implementations.
BENCHMARK_CAPTURE(to_utf_quarn, latin1, std::string("ISO-8859-1"))->Name("to_utf_latin1/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(to_utf_iconv, latin1, std::string("ISO-8859-1"))->Name("to_utf_latin1/iconv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(to_utf_icu, latin1, std::string("ISO-8859-1"))->Name("to_utf_latin1/icu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(to_utf_quarn, koi8r, std::string("KOI8-R"))->Name("to_utf_koi8r/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(to_utf_iconv, koi8r, std::string("KOI8-R"))->Name("to_utf_koi8r/iconv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(to_utf_icu, koi8r, std::string("KOI8-R"))->Name("to_utf_koi8r/icu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(from_utf_quarn, latin1, std::string("ISO-8859-1"))->Name("from_utf_latin1/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(from_utf_iconv, latin1, std::string("ISO-8859-1"))->Name("from_utf_latin1/iconv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(from_utf_icu, latin1, std::string("ISO-8859-1"))->Name("from_utf_latin1/icu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(from_utf_quarn, koi8r, std::string("KOI8-R"))->Name("from_utf_koi8r/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(from_utf_iconv, koi8r, std::string("KOI8-R"))->Name("from_utf_koi8r/iconv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(from_utf_icu, koi8r, std::string("KOI8-R"))->Name("from_utf_koi8r/icu")->Unit(benchmark::kMillisecond);

}  // namespace
