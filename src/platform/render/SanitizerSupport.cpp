// Sanitizer builds only. Mesa's EGL loader and its software driver keep some allocations in
// their own globals until the process ends, and they are unloaded when the window closes; the
// leak checker then finds those blocks without any owner and fails every program that drew.
// Keeping the two libraries loaded for the life of the process leaves the blocks reachable.
// Release builds do nothing here.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

namespace sw {
namespace {
struct KeepGlDriversLoaded {
  KeepGlDriversLoaded() {
    const char* const libraries[] = {
        "libEGL_mesa.so.0",
        "libGLX_mesa.so.0",
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
        "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
        "/usr/lib/aarch64-linux-gnu/dri/kms_swrast_dri.so",
    };
    // A library that is not installed is simply skipped.
    for (const char* library : libraries) dlopen(library, RTLD_NOW | RTLD_NODELETE);
  }
};
const KeepGlDriversLoaded keep;
}  // namespace
}  // namespace sw
#endif
