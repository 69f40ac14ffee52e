// Conversion between narrow and wide paths through a codecvt facet.
#include <quarn/detail/codecvt_convert.hpp>
#include <quarn/filesystem/path.hpp>
#include <quarn/system/system_error.hpp>

#include <memory>

namespace quarn {
namespace filesystem {

namespace {

class codecvt_error_cat final : public system::error_category {
 public:
  constexpr codecvt_error_cat() noexcept = default;
  const char* name() const noexcept override { return "codecvt"; }
  std::string message(int ev) const override {
    switch (ev) {
      case std::codecvt_base::ok: return "ok";
      case std::codecvt_base::partial: return "partial";
      case std::codecvt_base::error: return "error";
      case std::codecvt_base::noconv: return "noconv";
      default: return "unknown error";
    }
  }
};

const codecvt_error_cat codecvt_category_instance;

// Buffers up to this many units live on the stack.
constexpr std::size_t stack_buffer_units = 256;

// Converts in one call of the facet, into a buffer that the caller sized for all output.
template <class From, class To>
void convert_with_buffer(const path_traits::codecvt_type& facet, const From* first,
                         const From* last, std::size_t units, std::basic_string<To>& to,
                         const char* failure_text) {
  To stack_buffer[stack_buffer_units];
  std::unique_ptr<To[]> heap_buffer;
  To* buffer = stack_buffer;
  if (units > stack_buffer_units) {
    heap_buffer.reset(new To[units]);
    buffer = heap_buffer.get();
  }
  // Input left over counts as partial: the facet stopped early, and the path is not cut.
  const std::codecvt_base::result result = quarn::detail::codecvt_convert(
      facet, first, last, buffer, units, to, quarn::detail::codecvt_passes::one);
  if (result != std::codecvt_base::ok)
    throw system::system_error(result, codecvt_error_category(), failure_text);
}

}  // namespace

const system::error_category& codecvt_error_category() noexcept {
  return codecvt_category_instance;
}

namespace path_traits {

void convert(const char* first, const char* last, std::wstring& to, const codecvt_type* cvt) {
  if (first == last) return;
  const codecvt_type& facet = cvt ? *cvt : path::codecvt();
  const std::size_t units = static_cast<std::size_t>(last - first) * 3;
  convert_with_buffer(facet, first, last, units, to, "quarn::filesystem::path codecvt to wstring");
}

void convert(const wchar_t* first, const wchar_t* last, std::string& to, const codecvt_type* cvt) {
  if (first == last) return;
  const codecvt_type& facet = cvt ? *cvt : path::codecvt();
  const std::size_t units = static_cast<std::size_t>(last - first) * 4 + 4;
  convert_with_buffer(facet, first, last, units, to, "quarn::filesystem::path codecvt to string");
}

}  // namespace path_traits
}  // namespace filesystem
}  // namespace quarn
