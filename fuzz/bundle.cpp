// Downloaded bundles: the zip archive, its manifest and every asset read back, as the game opens a
// bundle it has just downloaded; and the dependency manifest text.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/net/Bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sw::BundleLimits limits;
  limits.maxEntryBytes = std::uint64_t{1} << 20;  // small, so a lying size is refused fast
  limits.maxTotalBytes = std::uint64_t{4} << 20;
  try {
    auto bundle = sw::Bundle::OpenBytes(std::vector<std::uint8_t>(data, data + size), "fuzz", "", limits);
    for (const auto& asset : bundle->Assets()) {
      try {
        bundle->ReadBytes(asset.name, asset.kind);
      } catch (const sw::BundleError&) {
      }
    }
  } catch (const std::exception&) {
  }
  try {
    sw::DependencyManifest::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz")
        .AllDependencies("a");
  } catch (const std::exception&) {
  }
  return 0;
}
