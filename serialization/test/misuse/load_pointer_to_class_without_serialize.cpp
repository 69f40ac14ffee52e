// Loading a pointer to a class that has no serialize function must not compile, and the
// compiler must name the class, say what to define, and point at the line that loads it.
// error: quarn::serialization::cannot_load<point>
// error: for a class of your own define serialize(Archive&, const unsigned int)
#include <quarn/archive/text_iarchive.hpp>

#include <sstream>

struct point {
  int x = 0;
  int y = 0;
};

int main() {
  std::istringstream in("22 serialization::archive 20 0 0 1 2");
  quarn::archive::text_iarchive ia(in);
  point* p = nullptr;
  ia >> p;  // the error points here
  delete p;
}
