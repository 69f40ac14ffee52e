// Saving a std::vector without <quarn/serialization/vector.hpp> must not compile, and the
// compiler must name the type, say what to include, and point at the line that saves it.
// error: quarn::serialization::cannot_save<std::vector<int
// error: no serialize function saves this type
// error: <quarn/serialization/vector.hpp> for std::vector
#include <quarn/archive/text_oarchive.hpp>

#include <sstream>
#include <vector>

int main() {
  std::ostringstream out;
  quarn::archive::text_oarchive oa(out);
  const std::vector<int> values{1, 2, 3};
  oa << values;  // the error points here
}
