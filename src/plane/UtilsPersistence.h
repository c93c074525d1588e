#pragma once
// Where the player's files live and the small loaders built on that: textures, part templates,
// typed JSON files and the icons of level rewards.
//
// Every path comes from the persistent directory of the moment (PersistentDirectory::Path(), set
// by --data-dir), so tools and tests that switch folders see the switch at once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Record.h"
#include "platform/core/Storage.h"
#include "shared/CatalogueRecords.h"
#include "shared/PlaneRecords.h"
#include "shared/PlayerDataRecords.h"

namespace sw {

class SceneObject;
struct TexturePixels;  // plane/TextureFile.h

class UtilsPersistence {
 public:
  UtilsPersistence() = delete;

  // ---- folders and files of the persistent directory ----
  static const std::string& PersistentPath();
  static std::string SavedPlanesPath();               // P/SavedPlanes
  static std::string SavedPremadePlanesPath();        // P/SavedPlanes/PremadePlanes
  static std::string SavedRewardedPlanesPath();       // P/SavedPlanes/RewardedPlanes
  static std::string SavedTexturesPath();             // P/Textures
  static std::string SavedStructuralButtonsPath();    // P/PartButtons/StructuralPartButtons
  static std::string SavedLiftButtonsPath();          // P/PartButtons/LiftPartButtons
  static std::string SavedRudderButtonsPath();        // P/PartButtons/RudderPartButtons
  static std::string SavedThrustButtonsPath();        // P/PartButtons/ThrustPartButtons
  static std::string SavedPremadePlaneButtonsPath();  // P/PartButtons/PremadePlaneButtons
  static std::string AssetBundleLocalPath();          // P/AssetBundles

  // True exactly when the preference store has no "FirstTimeAppLaunchPerformed".
  static bool IsFirstAppLaunch();

  // `folderPath`/ + `fileName` without any directory or extension + ".json". Throws IoError when
  // what is left of the name is not a plain file name.
  static std::string JsonFilePath(std::string_view folderPath, std::string_view fileName);

  // ---- loaders ----
  // The raw RGBA pixels of SavedTexturesPath/textureName, which must hold exactly width × height × 4
  // bytes (sides 1 to 4096). Throws IoError for a bad name or size, or a missing or wrong file.
  static TexturePixels LoadTexture(std::string_view textureName, std::int64_t width, std::int64_t height);
  // The same with the texture of a part record (TextureName, TextureWidth, TextureHeight,
  // TextureBpp, which must be 32).
  static TexturePixels LoadTexture(const PlanePartData& planePartData);

  // A part template: from the built-in resources folder Templates/PlaneParts when
  // `assetBundleName` is empty, else from that asset bundle (through PlaneLinks::bundleTemplate).
  // Throws SceneFileError when it cannot be found.
  static const SceneObject& LoadPlanePartTemplate(std::string_view templateName,
                                                  std::string_view assetBundleName);

  // Reads JsonFilePath(folderPath, fileName) and parses it as T. Plane files, player data and the
  // catalogue records are checked as their own readers check them (PlaneFileError,
  // PlayerDataFileError, CatalogueFileError); other records as plain records (RecordError).
  // Throws IoError when the file cannot be read.
  template <IsRecord T>
  static T LoadTypeFromJsonFile(std::string_view fileName, std::string_view folderPath);

  // The icon of a level reward: the ButtonIconName of the part-button file (Lift, Thrust,
  // Structural, Rudder), of the plane a premade-plane button names (PremadePlane), or of the
  // rewarded plane file (RewardedPlane). "" when the reward has no icon.
  static std::string LoadIconName(UnlockType unlockType, std::string_view fileName);
  // The icon's pixels (LoadTexture of LoadIconName), or none when the name is "".
  static std::optional<TexturePixels> LoadIcon(UnlockType unlockType, std::string_view fileName,
                                               std::int64_t width, std::int64_t height);
};

namespace persistence_detail {
// The readers LoadTypeFromJsonFile uses, by record type. `fileName` appears in every message.
void ReadTyped(std::string_view text, std::string_view fileName, PlaneTreeJsonFormat& out);
void ReadTyped(std::string_view text, std::string_view fileName, PlayerData& out);
void ReadTyped(std::string_view text, std::string_view fileName, StructuralPartButtonData& out);
void ReadTyped(std::string_view text, std::string_view fileName, LiftPartButtonData& out);
void ReadTyped(std::string_view text, std::string_view fileName, RudderPartButtonData& out);
void ReadTyped(std::string_view text, std::string_view fileName, ThrustPartButtonData& out);
void ReadTyped(std::string_view text, std::string_view fileName, PremadePlaneButtonData& out);
template <IsRecord T>
void ReadTyped(std::string_view text, std::string_view fileName, T& out) {
  out = ReadRecord<T>(text, "'" + std::string(fileName) + "'");
}
std::string FileNameOf(const std::string& path);
}  // namespace persistence_detail

template <IsRecord T>
T UtilsPersistence::LoadTypeFromJsonFile(std::string_view fileName, std::string_view folderPath) {
  const std::string path = JsonFilePath(folderPath, fileName);
  const std::string text = fs::ReadText(path);
  T out{};
  persistence_detail::ReadTyped(text, persistence_detail::FileNameOf(path), out);
  return out;
}

}  // namespace sw
