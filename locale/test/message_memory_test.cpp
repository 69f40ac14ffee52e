// The memory a converted catalog takes is bounded by its file, however its entries share text.
// This binary counts every byte that operator new hands out.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <locale>
#include <new>
#include <quarn/locale/gnu_gettext.hpp>
#include <string>
#include <vector>

#include "message_mo_builder.hpp"

namespace {

std::atomic<std::size_t> live_bytes{0};
std::atomic<std::size_t> peak_bytes{0};

void* counted(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  const std::size_t now = live_bytes += malloc_usable_size(block);
  std::size_t peak = peak_bytes;
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
  return block;
}

void uncounted(void* block) noexcept {
  if (block == nullptr) return;
  live_bytes -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

__attribute__((visibility("default"))) void* operator new(std::size_t size) { return counted(size); }
__attribute__((visibility("default"))) void* operator new[](std::size_t size) { return counted(size); }
__attribute__((visibility("default"))) void operator delete(void* block) noexcept { uncounted(block); }
__attribute__((visibility("default"))) void operator delete[](void* block) noexcept { uncounted(block); }
__attribute__((visibility("default"))) void operator delete(void* block, std::size_t) noexcept {
  uncounted(block);
}
__attribute__((visibility("default"))) void operator delete[](void* block, std::size_t) noexcept {
  uncounted(block);
}

namespace {

namespace gg = quarn::locale::gnu_gettext;
using locale_test::mo_word;
using locale_test::set_mo_word;

// The most a facet's construction had allocated at once beyond what was live before it.
template <class CharType>
std::size_t peak_while_building(const gg::messages_info& info) {
  const std::size_t before = live_bytes;
  peak_bytes = before;
  const std::locale loc(std::locale::classic(), gg::create_messages_facet<CharType>(info));
  return peak_bytes - before;
}

gg::messages_info serving(const std::vector<char>& image, const std::string& encoding) {
  gg::messages_info info;
  info.language = "de";
  info.encoding = encoding;
  info.paths = {"/catalogs"};
  info.domains.emplace_back("app");
  info.callback = [image](const std::string&, const std::string&) { return image; };
  return info;
}

// `count` messages whose translations all point into the one long translation of the last
// entry: at its start (`step` 0), or each `step` bytes further in.
std::vector<char> sharing_catalog(std::size_t count, std::size_t length, std::size_t step) {
  std::vector<locale_test::mo_entry> entries = {
      {"", "Content-Type: text/plain; charset=UTF-8\n"}};
  for (std::size_t i = 0; i < count; ++i) entries.push_back({"message " + std::to_string(i), "x"});
  std::string shared;
  while (shared.size() < length) shared += "Gr\xC3\xBC\xC3\x9F" "e ";
  entries.push_back({"shared", shared});
  std::vector<char> image = locale_test::build_mo(entries, false);
  const std::uint32_t table = mo_word(image, locale_test::mo_translations);
  const std::uint32_t last = static_cast<std::uint32_t>(entries.size() - 1);
  const std::uint32_t offset = mo_word(image, table + 8 * last + 4);
  for (std::uint32_t i = 1; i < last; ++i) {
    const auto skip = static_cast<std::uint32_t>(std::min<std::size_t>((i - 1) * step, length - 8));
    set_mo_word(image, table + 8 * i, static_cast<std::uint32_t>(shared.size()) - skip);
    set_mo_word(image, table + 8 * i + 4, offset + skip);
  }
  return image;
}

// Builds both facets for `image`, in a UTF-8 and in a Latin-1 locale (where the translations
// are used as they are, copied, or converted): none takes more than a small multiple of the
// file at any moment. Returns the wide facet of the UTF-8 locale.
std::locale expect_bounded_by_the_file(const std::vector<char>& image) {
  for (const char* encoding : {"UTF-8", "ISO-8859-1"}) {
    SCOPED_TRACE(encoding);
    const gg::messages_info info = serving(image, encoding);
    EXPECT_LT(peak_while_building<wchar_t>(info), 16 * image.size());
    EXPECT_LT(peak_while_building<char>(info), 16 * image.size());
  }
  return std::locale(std::locale::classic(),
                     gg::create_messages_facet<wchar_t>(serving(image, "UTF-8")));
}

using wide_facet = quarn::locale::message_format<wchar_t>;

TEST(CatalogMemory, SharedTranslationsAreConvertedOnce) {
  const std::locale loc = expect_bounded_by_the_file(sharing_catalog(1000, 64 * 1024, 0));
  const wchar_t* first = std::use_facet<wide_facet>(loc).get(0, nullptr, L"message 0");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::wstring(first).substr(0, 6), L"Gr\u00FC\u00DFe ");
  EXPECT_EQ(std::use_facet<wide_facet>(loc).get(0, nullptr, L"message 999"), first);
}

// Translations that overlap, each starting a little further into one long text, would add up
// to far more than the file: such a catalog is not loaded.
TEST(CatalogMemory, OverlappingTranslationsBeyondTheFileAreNotLoaded) {
  const std::locale loc = expect_bounded_by_the_file(sharing_catalog(1000, 64 * 1024, 8));
  EXPECT_EQ(std::use_facet<wide_facet>(loc).get(0, nullptr, L"shared"), nullptr);
}

}  // namespace
