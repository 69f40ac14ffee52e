// Loading a std::vector without <quarn/serialization/vector.hpp> must not compile, and the
// compiler must name the type, say what to include, and point at the line that loads it.
// error: quarn::serialization::cannot_load<std::vector<int
// error: no serialize function loads this type
// error: <quarn/serialization/vector.hpp> for std::vector
#include <quarn/archive/text_iarchive.hpp>

#include <sstream>
#include <vector>

int main() {
  std::istringstream in("22 serialization::archive 20 3 1 2 3");
  quarn::archive::text_iarchive ia(in);
  std::vector<int> values;
  ia >> values;  // the error points here
}
