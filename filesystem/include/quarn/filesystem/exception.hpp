// filesystem_error: the exception of every failing filesystem operation. Its what() is the
// operation, the system's error text and code, and the paths involved:
//   quarn::filesystem::file_size: No such file or directory [system:2]: "/no/such"
#ifndef QUARN_FILESYSTEM_EXCEPTION_HPP
#define QUARN_FILESYSTEM_EXCEPTION_HPP

#include <quarn/filesystem/path.hpp>
#include <quarn/system/system_error.hpp>

#include <memory>
#include <string>

namespace quarn {
namespace filesystem {

class QUARN_FILESYSTEM_DECL filesystem_error : public system::system_error {
 public:
  filesystem_error(const char* what, system::error_code ec);
  filesystem_error(const std::string& what, system::error_code ec);
  filesystem_error(const char* what, const path& path1, system::error_code ec);
  filesystem_error(const std::string& what, const path& path1, system::error_code ec);
  filesystem_error(const char* what, const path& path1, const path& path2, system::error_code ec);
  filesystem_error(const std::string& what, const path& path1, const path& path2,
                   system::error_code ec);
  // Copies share the paths and the composed text.
  filesystem_error(const filesystem_error& other) noexcept;
  filesystem_error& operator=(const filesystem_error& other) noexcept;
  ~filesystem_error() override;

  const path& path1() const noexcept;
  const path& path2() const noexcept;
  const char* what() const noexcept override;

  // The empty path that path1() and path2() return when the error carries none.
  static const path& get_empty_path() noexcept;

 private:
  struct record;
  std::shared_ptr<record> record_;
};

// The standard library's form of a code, for code that mixes this library with std types.
QUARN_FILESYSTEM_DECL std::error_code to_std_error_code(const system::error_code& ec);

}  // namespace filesystem
}  // namespace quarn

#endif
