/*
 * Loads bundles by name through LoadedBundles, which knows what is loaded whoever asked for it,
 * and keeps maps of the ones requested here. Level and other bundles both go through LoadFile,
 * then have the names from GetBundleDependencies loaded after them. The first dependency query
 * reads the manifest, itself a bundle, and later ones reuse it. InstallContentLinks has to run
 * before the part builders and the level selection can use their links.
 */
#include "content/AssetBundleManager.h"

#include "content/BundleStorage.h"
#include "content/ContentConfig.h"
#include "content/ContentRecords.h"
#include "plane/PlaneLinks.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Storage.h"
#include "platform/net/LoadedBundles.h"
#include "platform/net/RemoteConfig.h"
#include "progress/LevelBundleLink.h"
#include "shared/GlobalNames.h"

namespace sw {

SW_REGISTER_COMPONENT(AssetBundleManager)

namespace {
// Loaded once per run, as the manifest bundle stays in use until the run ends even when a newer
// one is downloaded meanwhile.
std::optional<DependencyManifest>& RunManifest() {
  static std::optional<DependencyManifest> manifest;
  return manifest;
}
}  // namespace

void AssetBundleManager::ForgetManifest() {
  RunManifest().reset();
}

// A refused name and a failed load both put the name in failedBundles and throw BundleError; a
// later successful load takes it out again.
std::shared_ptr<Bundle> AssetBundleManager::LoadFile(std::string_view bundleName) {
  if (const std::string problem = ContentNameProblem(bundleName); !problem.empty()) {
    failedBundles.insert(std::string(bundleName));
    throw BundleError("bundle name '" + std::string(bundleName) + "' " + problem);
  }
  try {
    auto bundle = LoadedBundles::Load(fs::Join(BundleStorage::Folder(), bundleName), bundleName);
    failedBundles.erase(std::string(bundleName));
    return bundle;
  } catch (const BundleError& e) {
    failedBundles.insert(std::string(bundleName));
    Log::Error(std::string("bundle '") + std::string(bundleName) + "' cannot be loaded: " + e.what());
    throw;
  }
}

void AssetBundleManager::LoadSceneBundle(std::string_view bundleName) {
  if (IsSceneBundleLoaded(bundleName)) return;
  // The old level bundle and its entry go before the new file is read, so when LoadFile throws, no
  // level bundle is left recorded.
  for (const auto& [name, bundle] : loadedSceneBundles) LoadedBundles::Unload(name, false);
  loadedSceneBundles.clear();
  auto bundle = LoadFile(bundleName);
  loadedSceneBundles.emplace(std::string(bundleName), bundle);
  for (const std::string& dependency : GetBundleDependencies(bundleName)) LoadAssetBundle(dependency);
}

bool AssetBundleManager::IsSceneBundleLoaded(std::string_view bundleName) const {
  // The map tells that it was loaded here as the level bundle, LoadedBundles that nobody has
  // unloaded it since.
  return loadedSceneBundles.count(bundleName) > 0 && LoadedBundles::IsLoaded(bundleName);
}

std::vector<std::string> AssetBundleManager::GetBundleDependencies(std::string_view assetBundleName) {
  auto& manifest = RunManifest();
  if (!manifest) {
    ContentConfig::Prepare();
    RemoteConfig::Get().UseCacheIfNoAnswer();
    const std::string name = RemoteConfig::Get().GetString(ContentKeys::ManifestBundleName);
    // Nothing is kept in this case, so the next call asks the configuration again.
    if (name.empty()) return {};  // no configuration ever arrived: nothing depends on anything
    auto bundle = LoadFile(name);
    const std::string text = bundle->ReadText(kDependencyManifestAsset, AssetKind::Text);
    // Assigned only after parsing succeeded; a failed attempt leaves it empty and the next call
    // tries again.
    manifest = DependencyManifest::Parse(text, "the dependency manifest in bundle '" + name + "'");
  }
  return manifest->AllDependencies(assetBundleName);
}

std::shared_ptr<Bundle> AssetBundleManager::LoadAssetBundle(std::string_view bundleName) {
  if (!IsBundleLoaded(bundleName)) {
    auto bundle = LoadFile(bundleName);
    loadedOtherBundles[std::string(bundleName)] = bundle;
    // The bundle itself is loaded by now, so if A needs B and B needs A, the inner call for A
    // stops at the IsBundleLoaded check.
    for (const std::string& dependency : GetBundleDependencies(bundleName)) LoadAssetBundle(dependency);
  }
  if (auto it = loadedOtherBundles.find(bundleName); it != loadedOtherBundles.end()) return it->second;
  return LoadedBundles::Find(bundleName);  // loaded as the level bundle, or by someone else
}

bool AssetBundleManager::IsBundleLoaded(std::string_view bundleName) {
  return LoadedBundles::IsLoaded(bundleName);
}

const SceneObject& AssetBundleManager::LoadPartTemplate(std::string_view bundleName,
                                                        std::string_view templateName) {
  const auto bundle = LoadAssetBundle(bundleName);
  // Templates::Get is given no bundle name, so the entry is looked for in this bundle first.
  if (!bundle || !bundle->TextAt(GlobalNames::ResourcePlanePartsPath, templateName))
    throw SceneFileError("template '" + std::string(templateName) + "' is not in the bundle '" +
                         std::string(bundleName) + "'");
  return Templates::Get(GlobalNames::ResourcePlanePartsPath, templateName);
}

void InstallContentLinks() {
  // Both links look the manager up at each call and hold no pointer to it.
  PlaneLinks::Get().bundleTemplate = [](std::string_view bundle,
                                        std::string_view name) -> const SceneObject& {
    return AssetBundleManager::Instance().LoadPartTemplate(bundle, name);
  };
  LevelBundleLink::LoadSceneBundle() = [](std::string_view bundle) {
    AssetBundleManager::Instance().LoadSceneBundle(bundle);
  };
}

}  // namespace sw
