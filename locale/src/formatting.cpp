/*
 * Keeps the library's formatting state inside each standard stream, in a pword slot that owns an
 * ios_info. ios_info::get() makes the object on first use and registers stream_event, which frees
 * it with the stream and clones it on copyfmt(). The display, currency, date and time settings
 * share one word, flags_, and are reached through masks.
 */
#include <quarn/locale/formatting.hpp>
#include <quarn/locale/time_zone.hpp>

namespace quarn {
namespace locale {
namespace {

// One slot number serves all streams; the static makes xalloc() run once, on first use.
int pword_index() {
  static const int index = std::ios_base::xalloc();
  return index;
}

void stream_event(std::ios_base::event ev, std::ios_base& ios, int index) {
  void*& slot = ios.pword(index);
  switch (ev) {
    case std::ios_base::erase_event:
      // copyfmt() raises this event on its target before it overwrites the slots, so the old state
      // is freed there too.
      delete static_cast<ios_info*>(slot);
      slot = nullptr;
      break;
    case std::ios_base::copyfmt_event:
      // The slot was copied as a pointer: the stream gets its own copy of the source's state.
      if (slot) {
        const auto* source = static_cast<const ios_info*>(slot);
        // Cleared first, so that a throwing new leaves no pointer that both streams would delete.
        slot = nullptr;
        slot = new ios_info(*source);
      }
      break;
    case std::ios_base::imbue_event:
      break;
  }
}

}  // namespace

// The global zone is read here, so a later change of it does not reach a stream that already has
// its state.
ios_info::ios_info() : flags_(0), domain_id_(0), time_zone_(time_zone::global()) {}
ios_info::ios_info(const ios_info&) = default;
ios_info& ios_info::operator=(const ios_info&) = default;
ios_info::~ios_info() = default;

ios_info& ios_info::get(std::ios_base& ios) {
  const int index = pword_index();
  void*& slot = ios.pword(index);
  if (!slot) {
    // Registered before the allocation: if registering threw afterwards, the new object would have
    // no owner.
    ios.register_callback(stream_event, index);
    slot = new ios_info();
  }
  return *static_cast<ios_info*>(slot);
}

void ios_info::set_field(std::uint64_t mask, unsigned long value) {
  // Bits of `value` outside `mask` are dropped and the other fields stay: with a mask of 0x38,
  // flags_ 0x0B and value 0x10 give 0x13.
  flags_ = (static_cast<std::uint64_t>(value) & mask) | (flags_ & ~mask);
}

void ios_info::display_flags(unsigned long f) { set_field(flags::display_flags_mask, f); }
void ios_info::currency_flags(unsigned long f) { set_field(flags::currency_flags_mask, f); }
void ios_info::date_flags(unsigned long f) { set_field(flags::date_flags_mask, f); }
void ios_info::time_flags(unsigned long f) { set_field(flags::time_flags_mask, f); }
unsigned long ios_info::display_flags() const { return flags_ & flags::display_flags_mask; }
unsigned long ios_info::currency_flags() const { return flags_ & flags::currency_flags_mask; }
unsigned long ios_info::date_flags() const { return flags_ & flags::date_flags_mask; }
unsigned long ios_info::time_flags() const { return flags_ & flags::time_flags_mask; }

void ios_info::domain_id(int id) { domain_id_ = id; }
int ios_info::domain_id() const { return domain_id_; }

void ios_info::time_zone(const std::string& tz) { time_zone_ = tz; }
std::string ios_info::time_zone() const { return time_zone_; }

void ios_info::on_imbue() {}

}  // namespace locale
}  // namespace quarn
