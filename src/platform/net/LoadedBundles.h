#pragma once
// The bundles loaded in this run. A loaded bundle is also an asset source (platform/core/Assets.h):
// scenes and templates it holds are found by name before the built-in ones, so a level scene or
// a part template from a bundle loads like a built-in one.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Bundle.h"

namespace sw {

class LoadedBundles {
 public:
  // Opens the file as the bundle `name` and keeps it loaded. A bundle of that name already loaded
  // is returned as it is (nothing is read). Throws BundleError when the file is missing or refused;
  // nothing is then loaded.
  static std::shared_ptr<Bundle> Load(const std::string& path, std::string_view name);
  // Forgets the bundle. With `unloadObjects` the cached templates built from any bundle are
  // dropped too, so nothing built from it is handed out again; without, what was already built
  // from it stays in use. Unknown names do nothing.
  static void Unload(std::string_view name, bool unloadObjects);
  static std::shared_ptr<Bundle> Find(std::string_view name);
  static bool IsLoaded(std::string_view name) { return Find(name) != nullptr; }
  // Names of the loaded bundles, in load order.
  static std::vector<std::string> Names();
  // Unloads every bundle (tests, a fresh start).
  static void Clear();
};

}  // namespace sw
