// The texts the locale benchmarks convert.
#ifndef QUARN_BENCH_LOCALE_TEXT_HPP
#define QUARN_BENCH_LOCALE_TEXT_HPP

#include <cstddef>
#include <string>

namespace locale_bench {

constexpr std::size_t text_bytes = std::size_t(64) << 20;

// About text_bytes of `charset` text (every byte a character of it), made once.
const std::string& latin1_text();
const std::string& koi8r_text();
// About text_bytes of UTF-8 mixing Latin, Cyrillic, CJK and emoji.
const std::string& mixed_utf8_text();

}  // namespace locale_bench

#endif
