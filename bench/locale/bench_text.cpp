/*
 * Makes each text once, on first use, by repeating a short phrase of encoded bytes until it
 * reaches text_bytes.
 */
#include "bench_text.hpp"

namespace locale_bench {
namespace {

std::string repeat(const std::string& piece) {
  std::string text;
  // The loop overshoots by less than one piece, so this room is enough and the string never
  // reallocates.
  text.reserve(text_bytes + piece.size());
  while (text.size() < text_bytes) text += piece;
  return text;
}

}  // namespace

const std::string& latin1_text() {
  // The literal is split because a hex escape takes all the hex digits that follow: unsplit, \xDF
  // would swallow the e.
  static const std::string text = repeat("Gr\xFC\xDF" "e aus K\xF6ln, \xE7" "a co\xFBte 5 \xA3. ");
  return text;
}

const std::string& koi8r_text() {
  static const std::string text = repeat("\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2! ");
  return text;
}

const std::string& mixed_utf8_text() {
  static const std::string text =
      repeat("Gr\xC3\xBC\xC3\x9F" "e \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
             "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80 text ");
  return text;
}

}  // namespace locale_bench
