/*
 * Maps kinds of saved data to their folders under the persistent directory, and loads textures,
 * part templates and icons by name. The folder getters feed the loaders: LoadIcon asks
 * LoadIconName which picture an unlockable item uses, LoadIconName reads that from the item's JSON
 * record, and LoadTexture then reads the picture from the textures folder. Part templates take
 * another route, through the built-in templates or a hook in PlaneLinks. Failures surface as
 * exceptions, which nothing here catches.
 */
#include "plane/UtilsPersistence.h"

#include <filesystem>

#include "plane/PlaneLinks.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneFile.h"
#include "shared/GlobalNames.h"
#include "shared/TextureFile.h"

namespace sw {

const std::string& UtilsPersistence::PersistentPath() {
  return PersistentDirectory::Path();
}

// Nothing is cached in these getters: each call builds its folder from the persistent path as it
// is at that moment.
std::string UtilsPersistence::SavedPlanesPath() {
  return GlobalNames::SavedPlanesPath(PersistentPath());
}
std::string UtilsPersistence::SavedPremadePlanesPath() {
  return GlobalNames::SavedPremadePlanesPath(PersistentPath());
}
std::string UtilsPersistence::SavedRewardedPlanesPath() {
  return GlobalNames::SavedRewardedPlanesPath(PersistentPath());
}
std::string UtilsPersistence::SavedTexturesPath() {
  return GlobalNames::SavedTexturesPath(PersistentPath());
}
std::string UtilsPersistence::SavedStructuralButtonsPath() {
  return GlobalNames::SavedStructuralButtonsPath(PersistentPath());
}
std::string UtilsPersistence::SavedLiftButtonsPath() {
  return GlobalNames::SavedLiftButtonsPath(PersistentPath());
}
std::string UtilsPersistence::SavedRudderButtonsPath() {
  return GlobalNames::SavedRudderButtonsPath(PersistentPath());
}
std::string UtilsPersistence::SavedThrustButtonsPath() {
  return GlobalNames::SavedThrustButtonsPath(PersistentPath());
}
std::string UtilsPersistence::SavedPremadePlaneButtonsPath() {
  return GlobalNames::SavedPremadePlaneButtonsPath(PersistentPath());
}
std::string UtilsPersistence::AssetBundleLocalPath() {
  return GlobalNames::AssetBundleLocalPath(PersistentPath());
}

bool UtilsPersistence::IsFirstAppLaunch() {
  // The presence of the key decides, not its value. Asking does not store it, so the answer stays
  // true until something else writes the key.
  return !PreferenceStore::Instance().HasKey(GlobalNames::FirstTimeAppLaunchPerformed);
}

std::string UtilsPersistence::JsonFilePath(std::string_view folderPath, std::string_view fileName) {
  // stem() drops leading folders and the last extension, so "jet", "jet.json" and "old/jet.json"
  // all lead to jet.json in folderPath. A name that itself holds a dot loses its tail: "jet.v2"
  // also becomes jet.json.
  const std::string stem = std::filesystem::path(std::string(fileName)).stem().string();
  // The stem of ".." is ".." itself, so the leading-dot test refuses it along with hidden names.
  // front() needs a non-empty stem, which is why the plain-name test has to come first.
  if (!fs::IsPlainFileName(stem) || stem.front() == '.')
    throw IoError(std::string(fileName), "refused as a file name: use a plain name without folders");
  return fs::Join(folderPath, stem + ".json");
}

TexturePixels UtilsPersistence::LoadTexture(std::string_view textureName, std::int64_t width,
                                            std::int64_t height) {
  return ReadTextureFile(SavedTexturesPath(), textureName, width, height);
}

TexturePixels UtilsPersistence::LoadTexture(const PlanePartData& planePartData) {
  const auto& look = planePartData.PartPresentationData;
  // The record also knows its bytes per pixel and passes them on; the overload above leaves that
  // argument at its default.
  return ReadTextureFile(SavedTexturesPath(), look.TextureName, look.TextureWidth, look.TextureHeight,
                         look.TextureBpp);
}

const SceneObject& UtilsPersistence::LoadPlanePartTemplate(std::string_view templateName,
                                                           std::string_view assetBundleName) {
  // An empty bundle name marks a built-in part. Any other name needs the bundleTemplate hook, and
  // without it the load fails with a message rather than falling back to a built-in template of
  // the same name.
  if (assetBundleName.empty()) return Templates::Get(GlobalNames::ResourcePlanePartsPath, templateName);
  if (const auto& fromBundle = PlaneLinks::Get().bundleTemplate)
    return fromBundle(assetBundleName, templateName);
  throw SceneFileError("template '" + std::string(templateName) + "' comes from the asset bundle '" +
                       std::string(assetBundleName) +
                       "', and no asset bundles can be loaded here; download the bundle in the game first");
}

std::string UtilsPersistence::LoadIconName(UnlockType unlockType, std::string_view fileName) {
  switch (unlockType) {
    case UnlockType::Lift:
      return LoadTypeFromJsonFile<LiftPartButtonData>(fileName, SavedLiftButtonsPath())
          .PlanePartButtonData.ButtonIconName;
    case UnlockType::Thrust:
      return LoadTypeFromJsonFile<ThrustPartButtonData>(fileName, SavedThrustButtonsPath())
          .PlanePartButtonData.ButtonIconName;
    case UnlockType::Structural:
      return LoadTypeFromJsonFile<StructuralPartButtonData>(fileName, SavedStructuralButtonsPath())
          .PlanePartButtonData.ButtonIconName;
    case UnlockType::Rudder:
      return LoadTypeFromJsonFile<RudderPartButtonData>(fileName, SavedRudderButtonsPath())
          .PlanePartButtonData.ButtonIconName;
    // This takes two reads: fileName names the button record, whose PlaneName then names the plane
    // file that holds the icon. A rewarded plane has no button step, so its fileName is already
    // the plane's.
    case UnlockType::PremadePlane: {
      const auto button =
          LoadTypeFromJsonFile<PremadePlaneButtonData>(fileName, SavedPremadePlaneButtonsPath());
      return LoadTypeFromJsonFile<PlaneTreeJsonFormat>(button.PlaneName, SavedPremadePlanesPath())
          .PlanePresentationData.ButtonIconName;
    }
    case UnlockType::RewardedPlane:
      return LoadTypeFromJsonFile<PlaneTreeJsonFormat>(fileName, SavedRewardedPlanesPath())
          .PlanePresentationData.ButtonIconName;
  }
  // A value outside the listed types ends here, and LoadIcon treats the empty name as having no
  // icon.
  return "";
}

std::optional<TexturePixels> UtilsPersistence::LoadIcon(UnlockType unlockType, std::string_view fileName,
                                                        std::int64_t width, std::int64_t height) {
  const std::string icon = LoadIconName(unlockType, fileName);
  // Only an empty icon name gives nullopt; an exception from reading the record or the texture
  // reaches the caller.
  if (icon.empty()) return std::nullopt;
  return LoadTexture(icon, width, height);
}

namespace persistence_detail {
std::string FileNameOf(const std::string& path) {
  // "planes/jet.json" gives "jet.json"; a path that ends in a separator gives an empty string.
  return std::filesystem::path(path).filename().string();
}
}  // namespace persistence_detail

}  // namespace sw
