// UTF-8 -> UTF-32 -> UTF-8 of mixed-script text: utf_to_utf against ICU's UTF-8 macros and the
// standard library's (deprecated) codecvt_utf8.
#include <benchmark/benchmark.h>
#include <unicode/utf8.h>

#include <codecvt>
#include <locale>
#include <quarn/locale/encoding_utf.hpp>
#include <string>

#include "bench_text.hpp"

namespace {

// Decodes a UTF-8 text to UTF-32 and encodes it back, with fresh output strings per iteration, so
// allocation is part of the time. The three functions share one input and report its size as bytes
// processed, counted once per round trip. The ICU version spells out the loops that the other two
// get from library calls.
void round_trip_quarn(benchmark::State& state) {
  const std::string& in = locale_bench::mixed_utf8_text();
  for (auto _ : state) {
    const std::u32string wide = quarn::locale::conv::utf_to_utf<char32_t>(in);
    benchmark::DoNotOptimize(quarn::locale::conv::utf_to_utf<char>(wide));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void round_trip_icu(benchmark::State& state) {
  const std::string& in = locale_bench::mixed_utf8_text();
  const auto* bytes = reinterpret_cast<const uint8_t*>(in.data());
  const int32_t length = static_cast<int32_t>(in.size());
  for (auto _ : state) {
    std::u32string wide;
    // A code point takes at least one UTF-8 byte, so this capacity suffices.
    wide.reserve(in.size());
    for (int32_t i = 0; i < length;) {
      UChar32 c;
      // Advances i past the sequence itself, and gives a negative c for an ill-formed one, which
      // is dropped.
      U8_NEXT(bytes, i, length, c);
      if (c >= 0) wide.push_back(static_cast<char32_t>(c));
    }
    // U8_APPEND_UNSAFE does no bounds check, so room for the longest form, four bytes, is set
    // aside: 3 code points of 1, 2 and 3 bytes get 12 and are trimmed to 6.
    std::string out(wide.size() * 4, '\0');
    auto* target = reinterpret_cast<uint8_t*>(&out[0]);
    int32_t at = 0;
    for (const char32_t c : wide) U8_APPEND_UNSAFE(target, at, static_cast<UChar32>(c));
    out.resize(static_cast<std::size_t>(at));
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void round_trip_std(benchmark::State& state) {
  const std::string& in = locale_bench::mixed_utf8_text();
  // Built without an error string, so from_bytes throws std::range_error on bad input.
  std::wstring_convert<std::codecvt_utf8<char32_t>, char32_t> convert;
  for (auto _ : state) {
    const std::u32string wide = convert.from_bytes(in);
    benchmark::DoNotOptimize(convert.to_bytes(wide));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
#pragma GCC diagnostic pop

BENCHMARK(round_trip_quarn)->Name("utf8_utf32_utf8/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(round_trip_icu)->Name("utf8_utf32_utf8/icu")->Unit(benchmark::kMillisecond);
BENCHMARK(round_trip_std)->Name("utf8_utf32_utf8/std")->Unit(benchmark::kMillisecond);

}  // namespace
