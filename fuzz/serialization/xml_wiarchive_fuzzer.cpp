// Loads the representative document from arbitrary bytes as a wide XML archive, each byte
// one wide character (so that the seeds are the narrow archives). Any input must end in a
// loaded document or in archive_exception / dataflow_exception: never a crash, a leak, a hang
// or an allocation the input does not justify.
//
// The archive header comes first: the document's export macros serve the archives declared
// before them.
#include <quarn/archive/xml_wiarchive.hpp>

#include "document.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::wistringstream in(std::wstring(data, data + size));
  fuzz_document::load_accepting_archive_errors<quarn::archive::xml_wiarchive>(
      in, quarn::archive::omit_codecvt);
  return 0;
}
