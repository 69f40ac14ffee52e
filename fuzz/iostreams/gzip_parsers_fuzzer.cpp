// The gzip header and trailer parsers fed arbitrary bytes one at a time: the header either
// completes, asks for more or throws gzip_error; its fields stay within their caps; the
// trailer reads exactly eight bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <quarn/iostreams/filter/gzip_core.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quarn::iostreams::detail::gzip_header header;
  std::size_t used = 0;
  try {
    while (used < size && !header.done()) header.process(static_cast<char>(data[used++]));
  } catch (const quarn::iostreams::gzip_error&) {
    return 0;
  }
  if (header.file_name().size() > quarn::iostreams::gzip::max_field_length ||
      header.comment().size() > quarn::iostreams::gzip::max_field_length ||
      header.mtime() < 0 || header.mtime() > 0xFFFFFFFFLL)
    std::abort();

  quarn::iostreams::detail::gzip_footer footer;
  std::size_t fed = 0;
  while (used < size && !footer.done()) {
    footer.process(static_cast<char>(data[used++]));
    ++fed;
  }
  if (footer.done() != (fed == 8)) std::abort();
  return 0;
}
