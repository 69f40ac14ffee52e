// This test binary defines clock_gettime and times itself, so that the clock library's calls
// come here. They pass through to the kernel unless a test asks for a failure.
#ifndef QUARN_CHRONO_TEST_FAILING_PLATFORM_CALLS_HPP
#define QUARN_CHRONO_TEST_FAILING_PLATFORM_CALLS_HPP

namespace quarn_test {

// While one exists, the platform calls fail with the given errno value.
class failing {
 public:
  explicit failing(int value);
  ~failing();
  failing(const failing&) = delete;
  failing& operator=(const failing&) = delete;
};

}  // namespace quarn_test

#endif
