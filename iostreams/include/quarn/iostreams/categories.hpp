// Tags that say what a device or filter can do. A class announces its abilities with a nested
// `category` type deriving from the tags that apply, e.g.
//
//   struct my_source {
//     using char_type = char;
//     using category = quarn::iostreams::source_tag;
//     std::streamsize read(char* s, std::streamsize n);  // -1 at end of data
//   };
#ifndef QUARN_IOSTREAMS_CATEGORIES_HPP
#define QUARN_IOSTREAMS_CATEGORIES_HPP

#include <cstdint>
#include <type_traits>

namespace quarn {
namespace iostreams {

// Positions and offsets within a device.
using stream_offset = std::int64_t;

// Direction of a stream or chain.
struct input {};
struct output {};

struct device_tag {};
struct filter_tag {};
// Offers its contents as one range in memory (input_sequence / output_sequence).
struct direct_tag {};
// Can move its read/write position (seek).
struct seekable_tag {};
// Has a close() that finishes its work.
struct closable_tag {};

struct source_tag : device_tag, input {};
struct sink_tag : device_tag, output {};
struct bidirectional_device_tag : device_tag, input, output {};
struct seekable_device_tag : bidirectional_device_tag, seekable_tag {};
struct input_filter_tag : filter_tag, input {};
struct output_filter_tag : filter_tag, output {};
// A filter usable in either direction, one direction per instance.
struct dual_use_filter_tag : filter_tag, input, output {};

template <class T, class Tag>
constexpr bool has_category = std::is_base_of<Tag, typename T::category>::value;

template <class T>
constexpr bool is_device = has_category<T, device_tag>;

template <class T>
constexpr bool is_filter = has_category<T, filter_tag>;

}  // namespace iostreams
}  // namespace quarn

#endif
