/*
 * Keeps the opened bundles in a list and registers each with Assets as a source, so that asset
 * lookups reach into them. The list and Assets share the same BundleAssetSource object, and Unload
 * and Clear use its pointer to take it out again. Load, Unload and Clear change both together,
 * which must stay so: a source left in one alone would be found by name but not searched, or the
 * reverse. The list has no lock.
 */
#include "platform/net/LoadedBundles.h"

#include <algorithm>

#include "platform/core/Assets.h"
#include "platform/core/SceneFile.h"

namespace sw {

namespace {

// Answers asset lookups from one bundle and holds a share of it, so the bundle lives at least as
// long as its source.
class BundleAssetSource : public AssetSource {
 public:
  explicit BundleAssetSource(std::shared_ptr<Bundle> bundle) : bundle_(std::move(bundle)) {}
  std::string SourceName() const override { return "bundle '" + bundle_->Name() + "'"; }
  std::optional<std::string> LoadText(std::string_view folder, std::string_view name) const override {
    return bundle_->TextAt(folder, name);
  }
  // Binary assets by their folder in the content source: "Meshes", "Sounds", "Textures".
  std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view folder,
                                                     std::string_view name) const override {
    std::optional<AssetKind> kind;
    if (folder == "Meshes") kind = AssetKind::Mesh;
    if (folder == "Sounds") kind = AssetKind::Sound;
    if (folder == "Textures") kind = AssetKind::Texture;
    // Nothing is returned for another folder or an asset the bundle lacks; one that is listed but
    // does not read back whole throws from ReadBytes.
    if (!kind || !bundle_->Find(name, *kind)) return std::nullopt;
    return bundle_->ReadBytes(name, *kind);
  }
  const std::shared_ptr<Bundle>& Held() const { return bundle_; }

 private:
  std::shared_ptr<Bundle> bundle_;
};

std::vector<std::shared_ptr<BundleAssetSource>>& LoadedList() {
  static std::vector<std::shared_ptr<BundleAssetSource>> list;
  return list;
}

}  // namespace

std::shared_ptr<Bundle> LoadedBundles::Load(const std::string& path, std::string_view name) {
  // `path` is ignored when the name is already loaded, so loading a replaced file needs an Unload
  // first.
  if (auto existing = Find(name)) return existing;
  // Throws before anything is registered, so a refused file leaves the list and Assets as they
  // were.
  auto bundle = Bundle::OpenFile(path, name);
  auto source = std::make_shared<BundleAssetSource>(bundle);
  Assets::AddSource(source);
  LoadedList().push_back(std::move(source));
  return bundle;
}

void LoadedBundles::Unload(std::string_view name, bool unloadObjects) {
  auto& list = LoadedList();
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& s) { return s->Held()->Name() == name; });
  // An unknown name returns before the template cache is touched, even with `unloadObjects`.
  if (it == list.end()) return;
  // Before the erase, which may drop the last share and leave the pointer dangling. Callers still
  // holding the Bundle keep it usable.
  Assets::RemoveSource(it->get());
  list.erase(it);
  if (unloadObjects) Templates::ClearCache();
}

std::shared_ptr<Bundle> LoadedBundles::Find(std::string_view name) {
  for (const auto& s : LoadedList())
    if (s->Held()->Name() == name) return s->Held();
  return nullptr;
}

std::vector<std::string> LoadedBundles::Names() {
  std::vector<std::string> names;
  for (const auto& s : LoadedList()) names.push_back(s->Held()->Name());
  return names;
}

// Leaves the template cache alone, unlike Unload with `unloadObjects`.
void LoadedBundles::Clear() {
  for (const auto& s : LoadedList()) Assets::RemoveSource(s.get());
  LoadedList().clear();
}

}  // namespace sw
