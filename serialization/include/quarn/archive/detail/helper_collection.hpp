// Objects that application-side code attaches to one archive for its lifetime, found by a
// name. The smart-pointer support keeps its table of loaded owners here.
#ifndef QUARN_ARCHIVE_DETAIL_HELPER_COLLECTION_HPP
#define QUARN_ARCHIVE_DETAIL_HELPER_COLLECTION_HPP

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace quarn {
namespace archive {
namespace detail {

class helper_collection {
 public:
  helper_collection() = default;
  helper_collection(const helper_collection&) = delete;
  helper_collection& operator=(const helper_collection&) = delete;

  // The helper named `key`, default-constructed on first use. The key names the helper
  // rather than its type so that modules with their own copies of a helper type share it.
  template <class Helper>
  Helper& find_helper(const char* key) {
    for (auto& entry : helpers_) {
      if (std::strcmp(entry.first, key) == 0) return *static_cast<Helper*>(entry.second.get());
    }
    auto helper = std::make_shared<Helper>();
    helpers_.emplace_back(key, helper);
    return *helper;
  }

 protected:
  ~helper_collection() = default;

 private:
  std::vector<std::pair<const char*, std::shared_ptr<void>>> helpers_;
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
