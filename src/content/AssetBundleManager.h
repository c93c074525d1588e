#pragma once
// Loads bundles from the bundle folder where they are used: level scenes and part templates.
//
// At most one level (scene) bundle is loaded at a time: asking for another unloads the first,
// keeping what was already built from it. Other bundles (part templates, shared assets) stay
// loaded for the run once loaded. Every bundle a requested one depends on, as the dependency
// manifest says, is loaded with it; a bundle already loaded is never loaded again. The manifest's
// name comes from the configuration's stored answer (the cached copy when no answer came in this
// run); without one, bundles have no dependencies.
//
// A bundle that cannot be loaded (missing, refused) throws BundleError and is recorded as failed,
// never as loaded.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/core/Service.h"
#include "platform/net/Bundle.h"

namespace sw {

class AssetBundleManager : public Service<AssetBundleManager> {
 public:
  SW_COMPONENT(AssetBundleManager)

  std::map<std::string, std::shared_ptr<Bundle>, std::less<>> loadedSceneBundles;  // at most one
  std::map<std::string, std::shared_ptr<Bundle>, std::less<>> loadedOtherBundles;
  std::set<std::string, std::less<>> failedBundles;  // loads that failed in this scene

  void Reflect(FieldVisitor&) override {}

  // Makes the level bundle's scenes loadable (and loads its dependencies).
  void LoadSceneBundle(std::string_view bundleName);
  bool IsSceneBundleLoaded(std::string_view bundleName) const;
  // Every bundle the named one depends on, directly or not, from the dependency manifest.
  std::vector<std::string> GetBundleDependencies(std::string_view assetBundleName);
  // The loaded bundle of that name, loading it and its dependencies first when needed.
  std::shared_ptr<Bundle> LoadAssetBundle(std::string_view bundleName);
  // Whether any bundle of that name is loaded, whoever loaded it.
  static bool IsBundleLoaded(std::string_view bundleName);
  // The part template from the bundle (its entry Templates/PlaneParts/<templateName>.json).
  const SceneObject& LoadPartTemplate(std::string_view bundleName, std::string_view templateName);

  // The dependency manifest is read once per run; tests start a fresh run with this.
  static void ForgetManifest();

 private:
  std::shared_ptr<Bundle> LoadFile(std::string_view bundleName);
};

// Fills the links through which the part builders and the level selection reach the bundles.
void InstallContentLinks();

}  // namespace sw
