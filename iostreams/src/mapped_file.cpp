/*
 * Maps a file, or part of one, into memory and keeps the mapping together with its descriptor.
 * Opening runs in a fixed order: normalise checks the parameters, open_file opens the file and
 * works out the size, and map_file maps it. A non-null data pointer is what marks the object as
 * open, even for an empty file. The descriptor stays open beside the mapping because resize needs
 * it to change the file's length and map again. Failures while opening or resizing go through
 * fail, which releases the descriptor and returns the state to closed.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <quarn/iostreams/device/mapped_file.hpp>

#include "io_failure.hpp"

namespace quarn {
namespace iostreams {

namespace detail {

namespace {

// Returns the state to closed without releasing anything; the caller must have unmapped and closed
// first. error is what operator! reports.
void reset(mapped_file_impl& impl, bool error) {
  impl.params = basic_mapped_file_params();
  impl.data = nullptr;
  impl.size = 0;
  impl.handle = -1;
  impl.error = error;
}

// The mapped file as failures name it (a wide path cannot be shown).
std::string file_name(const mapped_file_impl& impl) {
  return impl.params.path.is_wide() ? std::string() : quoted(impl.params.path.c_str());
}

// A failure while opening or mapping: release the descriptor, keep errno for the message.
[[noreturn]] void fail(mapped_file_impl& impl, const char* message) {
  const int saved = errno;
  // Taken before the reset below, which clears the path.
  const std::string name = file_name(impl);
  if (impl.handle != -1) ::close(impl.handle);
  reset(impl, true);
  errno = saved;
  throw_system_failure(message, name);
}

// Where an empty mapping points: mmap cannot map zero bytes, yet an empty file is a file.
char empty_mapping[1];

// Turns mode into flags, so later code looks at flags alone. A mode with out gives read_write and
// any other gives read_only; private_copy can only be asked for through flags.
void normalise(basic_mapped_file_params& p) {
  if (p.flags != 0 && p.mode != std::ios_base::openmode())
    throw_usage_failure("at most one of 'mode' and 'flags' may be specified");
  if (p.flags == 0) {
    p.flags = (p.mode & std::ios_base::out) ? mapped_file_base::read_write
                                            : mapped_file_base::read_only;
    // Cleared so that the result, which now has flags set, would pass the first check again.
    p.mode = std::ios_base::openmode();
  }
  if (p.flags != mapped_file_base::read_only && p.flags != mapped_file_base::read_write &&
      p.flags != mapped_file_base::private_copy)
    throw_usage_failure("invalid flags");
  if (p.offset < 0) throw_usage_failure("invalid offset");
  if (p.create_size < 0) throw_usage_failure("invalid new file size");
}

void open_file(mapped_file_impl& impl) {
  const basic_mapped_file_params& p = impl.params;
  errno = 0;
  if (p.path.is_wide()) {
    errno = EINVAL;
    fail(impl, "wide path not supported here");
  }
  const bool read_write = p.flags == mapped_file_base::read_write;
  // A private copy also opens read-only, as its changes never reach the file. create_size counts
  // only for read_write, where the old contents are dropped and ftruncate then extends the file
  // with zeros.
  int flags = O_RDONLY;
  if (read_write) flags = p.create_size != 0 ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR;
  // Close-on-exec: the descriptor must not leak into programs the application starts.
  impl.handle = ::open(p.path.c_str(), flags | O_CLOEXEC, S_IRWXU);
  if (impl.handle == -1) fail(impl, "failed opening file");

  if (read_write && p.create_size != 0 &&
      ::ftruncate(impl.handle, static_cast<off_t>(p.create_size)) == -1)
    fail(impl, "failed setting file size");

  struct stat info;
  if (::fstat(impl.handle, &info) == -1) fail(impl, "failed querying file size");
  // Memory past the end of the file cannot be touched (SIGBUS): map no more than the file holds
  // from the offset on.
  const auto file_size = static_cast<stream_offset>(info.st_size);
  // An offset equal to the file size is allowed and gives an empty mapping.
  if (p.offset > file_size) {
    errno = EINVAL;
    fail(impl, "offset beyond end of file");
  }
  const auto available = static_cast<std::uint64_t>(file_size - p.offset);
  // With a 10000-byte file, offset 4096 and length 8192, 5904 bytes are available and 5904 are
  // mapped.
  impl.size = p.length < available ? p.length : static_cast<std::size_t>(available);
}

void map_file(mapped_file_impl& impl) {
  const basic_mapped_file_params& p = impl.params;
  if (impl.size == 0) {
    // The offset is checked as mmap would have checked it.
    if (p.offset % mapped_file_source::alignment() != 0) {
      errno = EINVAL;
      fail(impl, "failed mapping file");
    }
    // Non-null, so the object counts as open; with size 0 it is never passed to munmap.
    impl.data = empty_mapping;
    return;
  }
  const int protection =
      p.flags == mapped_file_base::read_only ? PROT_READ : PROT_READ | PROT_WRITE;
  // Shared changes reach the file; private ones stay in this process.
  const int sharing = p.flags == mapped_file_base::private_copy ? MAP_PRIVATE : MAP_SHARED;
  void* hint = const_cast<char*>(p.address_hint);
  void* data = ::mmap(hint, impl.size, protection, sharing, impl.handle, static_cast<off_t>(p.offset));
  // The hint is a preference: if mapping with it fails, the system picks the address.
  if (data == MAP_FAILED && hint != nullptr)
    data = ::mmap(nullptr, impl.size, protection, sharing, impl.handle, static_cast<off_t>(p.offset));
  if (data == MAP_FAILED) fail(impl, "failed mapping file");
  impl.data = static_cast<char*>(data);
}

// Unmaps (an empty mapping has nothing mapped) and closes; true when both succeeded.
bool unmap_and_close(mapped_file_impl& impl) noexcept {
  // The descriptor is closed even if munmap fails, and errno then keeps the munmap error, as the
  // earlier of the two.
  const bool unmapped = impl.size == 0 || ::munmap(impl.data, impl.size) == 0;
  const int saved = errno;
  const bool closed = ::close(impl.handle) == 0;
  if (!unmapped) errno = saved;
  return unmapped && closed;
}

}  // namespace

// Goes by data, so an empty mapping still gets its descriptor closed. Failures are dropped, as a
// destructor must not throw.
mapped_file_impl::~mapped_file_impl() {
  if (data != nullptr) unmap_and_close(*this);
}

}  // namespace detail

mapped_file_source::mapped_file_source() : pimpl_(std::make_shared<detail::mapped_file_impl>()) {}

void mapped_file_source::init() { pimpl_ = std::make_shared<detail::mapped_file_impl>(); }

void mapped_file_source::open_impl(const basic_mapped_file_params& p) {
  detail::mapped_file_impl& impl = *pimpl_;
  if (impl.data != nullptr) detail::throw_usage_failure("file already open");
  // normalise works on a copy, so invalid parameters throw before the state is touched.
  basic_mapped_file_params params(p);
  detail::normalise(params);
  impl.params = params;
  impl.handle = -1;
  detail::open_file(impl);
  detail::map_file(impl);
}

bool mapped_file_source::is_open() const { return pimpl_->data != nullptr; }

void mapped_file_source::close() {
  detail::mapped_file_impl& impl = *pimpl_;
  if (impl.data == nullptr) return;
  // Both the name and errno are needed for the message but would not reliably survive the reset,
  // so they are saved around it.
  const std::string name = detail::file_name(impl);
  const bool ok = detail::unmap_and_close(impl);
  const int saved = errno;
  detail::reset(impl, !ok);
  errno = saved;
  if (!ok) detail::throw_system_failure("failed closing mapped file", name);
}

bool mapped_file_source::operator!() const { return pimpl_->error; }

mapped_file_base::mapmode mapped_file_source::flags() const {
  return static_cast<mapmode>(pimpl_->params.flags);
}

mapped_file_source::size_type mapped_file_source::size() const { return pimpl_->size; }

const char* mapped_file_source::data() const { return pimpl_->data; }

// The page size: a mapping offset must be a multiple of it.
int mapped_file_source::alignment() { return static_cast<int>(::sysconf(_SC_PAGESIZE)); }

// Changes the file's length and maps it again, possibly at another address, so pointers obtained
// from data() before the call become invalid. Works on an open read_write mapping only.
void mapped_file::resize(stream_offset new_size) {
  detail::mapped_file_impl& impl = *delegate_.pimpl_;
  if (impl.data == nullptr) detail::throw_usage_failure("file is closed");
  if (impl.params.flags == private_copy)
    detail::throw_usage_failure("can't resize private mapped file");
  if (impl.params.flags != read_write)
    detail::throw_usage_failure("can't resize readonly mapped file");
  // The new size must exceed the offset, so at least one byte is left to map.
  if (impl.params.offset >= new_size)
    detail::throw_usage_failure("can't resize below mapped offset");
  if (impl.size != 0 && ::munmap(impl.data, impl.size) == -1)
    detail::fail(impl, "failed unmapping file");
  // The old address is no longer mapped and must not be used or unmapped again.
  impl.data = nullptr;
  if (::ftruncate(impl.handle, static_cast<off_t>(new_size)) == -1)
    detail::fail(impl, "failed resizing mapped file");
  // Runs from the offset to the new end, whatever length was first asked for: offset 4096 and new
  // size 10000 give 5904.
  impl.size = static_cast<std::size_t>(new_size - impl.params.offset);
  detail::map_file(impl);
}

}  // namespace iostreams
}  // namespace quarn
