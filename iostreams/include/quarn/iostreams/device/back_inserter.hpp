// A sink appending to a container of characters.
//
//   std::string compressed;
//   quarn::iostreams::filtering_ostream out;
//   out.push(quarn::iostreams::zstd_compressor());
//   out.push(quarn::iostreams::back_inserter(compressed));
#ifndef QUARN_IOSTREAMS_DEVICE_BACK_INSERTER_HPP
#define QUARN_IOSTREAMS_DEVICE_BACK_INSERTER_HPP

#include <ios>
#include <quarn/iostreams/categories.hpp>

namespace quarn {
namespace iostreams {

template <class Container>
class back_insert_device {
 public:
  using char_type = typename Container::value_type;
  using category = sink_tag;

  explicit back_insert_device(Container& c) : container_(&c) {}
  std::streamsize write(const char_type* s, std::streamsize n) {
    container_->insert(container_->end(), s, s + n);
    return n;
  }

 private:
  Container* container_;
};

template <class Container>
back_insert_device<Container> back_inserter(Container& c) {
  return back_insert_device<Container>(c);
}

}  // namespace iostreams
}  // namespace quarn

#endif
