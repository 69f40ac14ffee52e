// Loads the representative document from arbitrary bytes as an XML archive. Any input must
// end in a loaded document or in archive_exception (xml_archive_exception among them) /
// dataflow_exception: never a crash, a leak, a hang or an allocation the input does not
// justify.
#include "document.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/iterators/dataflow_exception.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    quarn::archive::xml_iarchive ia(in);
    fuzz_document::document d;
    ia >> QUARN_SERIALIZATION_NVP(d);
  } catch (const quarn::archive::archive_exception&) {
  } catch (const quarn::archive::iterators::dataflow_exception&) {
  }
  fuzz_document::break_cycles();
  return 0;
}
