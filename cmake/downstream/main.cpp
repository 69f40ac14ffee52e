// Uses three libraries of the collection, one of which (serialization) needs siblings that the
// program does not name itself, and catches an error thrown by one of them by type.
#include <quarn/archive/text_iarchive.hpp>
#include <quarn/archive/text_oarchive.hpp>
#include <quarn/chrono/clocks.hpp>
#include <quarn/random/random_device.hpp>
#include <quarn/serialization/string.hpp>
#include <quarn/serialization/vector.hpp>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

int main() {
  const auto start = quarn::chrono::steady_clock::now();
  quarn::random::random_device rd;
  const unsigned word = rd();
  try {
    quarn::random::random_device missing("/nonexistent/device");
    return 1;
  } catch (const quarn::system::system_error& e) {
    if (e.code().value() != 2) return 1;
  }

  const std::vector<std::string> saved{"alpha", "beta"};
  std::stringstream archive;
  {
    quarn::archive::text_oarchive oa(archive);
    oa << saved;
  }
  std::vector<std::string> loaded;
  quarn::archive::text_iarchive ia(archive);
  ia >> loaded;
  if (loaded != saved) return 1;

  const auto elapsed = quarn::chrono::steady_clock::now() - start;
  std::printf("downstream ok: word %08x, archive round trip, after %lld ns\n", word,
              static_cast<long long>(elapsed.count()));
  return elapsed.count() >= 0 ? 0 : 1;
}
