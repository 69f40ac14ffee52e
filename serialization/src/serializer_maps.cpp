// The serializer maps: the shared set, and one map per archive type of this library.
#include <quarn/archive/detail/archive_kinds.hpp>
#include <quarn/archive/impl/archive_serializer_map.ipp>

#include <iterator>

namespace quarn {
namespace archive {
namespace detail {
namespace {

// A stack-only stand-in carrying a descriptor, for searching a map.
class serializer_argument final : public basic_serializer {
 public:
  // Lets a bare descriptor be compared with stored serializers, since the map's order takes
  // serializer pointers.
  explicit serializer_argument(const serialization::extended_type_info& type) noexcept
      : basic_serializer(type) {}
  ~serializer_argument() override = default;
};

}  // namespace

bool basic_serializer_map::by_descriptor::operator()(const basic_serializer* a,
                                                     const basic_serializer* b) const {
  return *a < *b;
}

// The result is true whatever the container did with the pointer, so it does not tell whether an
// equivalent serializer was already there.
bool basic_serializer_map::insert(const basic_serializer* bs) {
  serializers_.insert(bs);
  return true;
}

// Matches by address, not by the map's order, so an equivalent serializer at another address
// stays. That costs a walk over the whole map; a pointer that is not in it changes nothing.
void basic_serializer_map::erase(const basic_serializer* bs) {
  for (auto it = serializers_.begin(); it != serializers_.end();) {
    it = *it == bs ? serializers_.erase(it) : std::next(it);
  }
}

const basic_serializer* basic_serializer_map::find(const serialization::extended_type_info& type) const {
  // Lives on the stack for this lookup alone and is never inserted, so the map keeps no pointer to
  // it.
  const serializer_argument wanted(type);
  const auto it = serializers_.find(&wanted);
  return it == serializers_.end() ? nullptr : *it;
}

// These are the same archive types whose maps load_order.cpp creates at load time; the polymorphic
// interfaces have maps of their own beside those of the concrete archives.
template class archive_serializer_map<binary_iarchive>;
template class archive_serializer_map<binary_oarchive>;
template class archive_serializer_map<text_iarchive>;
template class archive_serializer_map<text_oarchive>;
template class archive_serializer_map<xml_iarchive>;
template class archive_serializer_map<xml_oarchive>;
template class archive_serializer_map<polymorphic_iarchive>;
template class archive_serializer_map<polymorphic_oarchive>;
template class archive_serializer_map<polymorphic_binary_iarchive>;
template class archive_serializer_map<polymorphic_binary_oarchive>;
template class archive_serializer_map<polymorphic_text_iarchive>;
template class archive_serializer_map<polymorphic_text_oarchive>;
template class archive_serializer_map<polymorphic_xml_iarchive>;
template class archive_serializer_map<polymorphic_xml_oarchive>;

}  // namespace detail
}  // namespace archive
}  // namespace quarn
