// Uses two installed libraries and catches an error thrown by one of them by type.
#include <quarn/chrono/clocks.hpp>
#include <quarn/random/random_device.hpp>

#include <cstdio>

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
  const auto elapsed = quarn::chrono::steady_clock::now() - start;
  std::printf("downstream ok: word %08x after %lld ns\n", word,
              static_cast<long long>(elapsed.count()));
  return elapsed.count() >= 0 ? 0 : 1;
}
