#pragma once
// How the level selection reaches the asset bundles for a level scene that is not built in. The
// bundle manager fills the link when it starts; the selection checks it before it calls it.
#include <functional>
#include <string_view>

namespace sw {

struct LevelBundleLink {
  // Loads the asset bundle `bundleName` so that its scenes can be loaded; throws when it cannot
  // (missing or damaged bundle). Empty: no bundle can be loaded, and a level that needs one tells
  // the player so.
  static std::function<void(std::string_view bundleName)>& LoadSceneBundle() {
    static std::function<void(std::string_view)> link;
    return link;
  }
};

}  // namespace sw
