// The backend manager, the composite backend it creates, and the process-wide manager.
#include <array>
#include <quarn/locale/localization_backend.hpp>
#include <quarn/thread/mutex.hpp>
#include <utility>

#include "std/std_backend.hpp"

namespace quarn {
namespace locale {

localization_backend::~localization_backend() = default;

namespace {
// One slot for each bit of a 32-bit category mask.
constexpr int category_slots = 32;
// Categories served by backends: the bits up to and including cat_information.
constexpr int last_category_bit = 17;

using backend_list = std::vector<std::pair<std::string, std::unique_ptr<localization_backend>>>;
using category_table = std::array<int, category_slots>;

// -1 marks a category without a backend; add_facets then returns its base unchanged.
category_table unassigned_table() {
  category_table table;
  table.fill(-1);
  return table;
}

}  // namespace

// Holds the named backends as prototypes and, for each category bit, the index of the backend that
// serves it. The indexes stay valid because backends are only appended or all removed together.
class localization_backend_manager::impl {
 public:
  class actual_backend;

  impl() : table_(unassigned_table()) {}
  // Each backend is cloned, since the list owns its entries. Cloning in the same order lets the
  // table be copied as it is.
  impl(const impl& other) : table_(other.table_) {
    for (const auto& entry : other.backends_)
      backends_.emplace_back(entry.first, std::unique_ptr<localization_backend>(
                                              entry.second->clone_backend()));
  }

  std::unique_ptr<localization_backend> create() const;

  // The first backend takes every category, as slot value 0 is its index; later ones serve nothing
  // until select names them. A name already present is ignored and the backend passed in is
  // destroyed.
  void add_backend(const std::string& name, std::unique_ptr<localization_backend> backend) {
    if (backends_.empty()) table_.fill(0);
    if (index_of(name) >= 0) return;
    backends_.emplace_back(name, std::move(backend));
  }

  void remove_all_backends() {
    backends_.clear();
    table_.fill(-1);
  }

  std::vector<std::string> get_all_backends() const {
    std::vector<std::string> names;
    for (const auto& entry : backends_) names.push_back(entry.first);
    return names;
  }

  // The mask may hold several bits: 0b101 points slots 0 and 2 at the named backend and leaves the
  // others alone. An unknown name changes nothing.
  void select(const std::string& name, category_t category) {
    const int index = index_of(name);
    if (index < 0) return;
    for (int i = 0; i < category_slots; ++i) {
      if ((category & category_t(1u << i)) != category_t()) table_[i] = index;
    }
  }

 private:
  int index_of(const std::string& name) const {
    for (std::size_t i = 0; i < backends_.size(); ++i) {
      if (backends_[i].first == name) return static_cast<int>(i);
    }
    return -1;
  }

  backend_list backends_;
  category_table table_;
};

// Forwards each category to the backend the table names for it.
class localization_backend_manager::impl::actual_backend final : public localization_backend {
 public:
  // Works on its own clones, so options put here do not reach the manager's prototypes.
  actual_backend(const backend_list& backends, const category_table& table) : table_(table) {
    for (const auto& entry : backends) backends_.emplace_back(entry.second->clone_backend());
  }

  // Starts from an empty list because the constructor takes named entries, while the backends held
  // here have lost their names. The caller owns the returned pointer.
  localization_backend* clone_backend() const override {
    auto* copy = new actual_backend(backend_list(), table_);
    for (const auto& backend : backends_) copy->backends_.emplace_back(backend->clone_backend());
    return copy;
  }

  // Options go to every backend, because the choice between them is made later, by category, in
  // add_facets.
  void put_option(const std::string& name, const std::string& value) override {
    for (const auto& backend : backends_) backend->put_option(name, value);
  }

  void reset_options() override {
    for (const auto& backend : backends_) backend->reset_options();
  }

  // Expects exactly one category bit: 1u << 3 is served by the backend in slot 3. A mask of
  // several bits equals no single bit, so it returns the base unchanged, as does a bit above
  // last_category_bit.
  std::locale add_facets(const std::locale& base, category_t category,
                         char_facet_t type) override {
    for (int i = 0; i <= last_category_bit; ++i) {
      if (category != category_t(1u << i)) continue;
      const int index = table_[static_cast<std::size_t>(i)];
      if (index < 0 || static_cast<std::size_t>(index) >= backends_.size()) return base;
      return backends_[static_cast<std::size_t>(index)]->add_facets(base, category, type);
    }
    return base;
  }

 private:
  std::vector<std::unique_ptr<localization_backend>> backends_;
  category_table table_;
};

std::unique_ptr<localization_backend> localization_backend_manager::impl::create() const {
  return std::make_unique<actual_backend>(backends_, table_);
}

localization_backend_manager::localization_backend_manager() : pimpl_(std::make_unique<impl>()) {}

// A moved-from manager holds no implementation; copying it gives an empty one.
localization_backend_manager::localization_backend_manager(
    const localization_backend_manager& other)
    : pimpl_(other.pimpl_ ? std::make_unique<impl>(*other.pimpl_) : std::make_unique<impl>()) {}

localization_backend_manager& localization_backend_manager::operator=(
    const localization_backend_manager& other) {
  // The copy is a temporary, so this calls the move assignment below and does not recurse. If
  // copying throws, the target keeps its old state.
  if (this != &other) *this = localization_backend_manager(other);
  return *this;
}

localization_backend_manager::localization_backend_manager(
    localization_backend_manager&&) noexcept = default;
localization_backend_manager& localization_backend_manager::operator=(
    localization_backend_manager&&) noexcept = default;
localization_backend_manager::~localization_backend_manager() = default;

// This and the other forwarding methods need an implementation, so a moved-from manager must be
// assigned to before they are called.
std::unique_ptr<localization_backend> localization_backend_manager::create() const {
  return pimpl_->create();
}

void localization_backend_manager::add_backend(const std::string& name,
                                               std::unique_ptr<localization_backend> backend) {
  pimpl_->add_backend(name, std::move(backend));
}

void localization_backend_manager::remove_all_backends() { pimpl_->remove_all_backends(); }

std::vector<std::string> localization_backend_manager::get_all_backends() const {
  return pimpl_->get_all_backends();
}

void localization_backend_manager::select(const std::string& name, category_t category) {
  pimpl_->select(name, category);
}

namespace {

// A local static is built on first use, so the mutex is ready even for callers that run during
// static initialization.
quarn::mutex& global_manager_mutex() {
  static quarn::mutex m;
  return m;
}

// Called with the mutex held.
localization_backend_manager& global_manager() {
  // Runs once. As the first backend added, "std" serves every category until another is selected.
  static localization_backend_manager manager = [] {
    localization_backend_manager m;
    m.add_backend("std", impl_std::create_std_backend());
    return m;
  }();
  return manager;
}

}  // namespace

// The returned copy is made before the lock is released, so callers work on their own manager.
localization_backend_manager localization_backend_manager::global() {
  quarn::lock_guard<quarn::mutex> lock(global_manager_mutex());
  return global_manager();
}

// Returns the manager that was in place before, so that a caller can restore it later.
localization_backend_manager localization_backend_manager::global(
    const localization_backend_manager& manager) {
  quarn::lock_guard<quarn::mutex> lock(global_manager_mutex());
  localization_backend_manager previous = global_manager();
  global_manager() = manager;
  return previous;
}

}  // namespace locale
}  // namespace quarn
