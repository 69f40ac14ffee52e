// Loads the representative document from arbitrary bytes as an XML archive. Any input must
// end in a loaded document or in archive_exception (xml_archive_exception among them) /
// dataflow_exception: never a crash, a leak, a hang or an allocation the input does not
// justify.
#include "document.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  fuzz_document::load_accepting_archive_errors<quarn::archive::xml_iarchive>(in);
  return 0;
}
