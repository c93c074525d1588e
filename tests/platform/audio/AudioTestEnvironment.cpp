// The audio tests run against OpenAL's null output (no sound card needed) unless the environment
// asks for another; ctest sets the same.
#include <cstdlib>

namespace {
[[maybe_unused]] const int kNullDriver = ::setenv("ALSOFT_DRIVERS", "null", 0);
}  // namespace
