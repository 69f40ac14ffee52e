// Library-style categories used by the tests.
#ifndef QUARN_COMMON_TEST_TEST_CATEGORIES_HPP
#define QUARN_COMMON_TEST_TEST_CATEGORIES_HPP

#include <quarn/system/error_code.hpp>

#include <stdexcept>

namespace quarn_test {

// A category with id 0 whose negative values are failures and whose message can throw.
class signed_category final : public quarn::system::error_category {
 public:
  const char* name() const noexcept override { return "signed"; }
  std::string message(int ev) const override {
    if (ev == 99) throw std::runtime_error("no text");
    return "signed error " + std::to_string(ev);
  }
  bool failed(int ev) const noexcept override { return ev < 0; }
};

// A category with a fixed non-zero id, as two libraries would each define it.
class shared_id_category final : public quarn::system::error_category {
 public:
  constexpr shared_id_category() noexcept : error_category(0x1234567890ABCDEFULL) {}
  const char* name() const noexcept override { return "shared"; }
  std::string message(int ev) const override { return "shared " + std::to_string(ev); }
};

}  // namespace quarn_test

#endif
