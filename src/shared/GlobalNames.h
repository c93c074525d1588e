#pragma once
// The one place that names the game's folders, file names, preference keys, control axes, scenes
// and special objects. Paths inside the persistent directory are built from it by the functions
// at the end, which take the persistent directory as their argument.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace sw {

struct GlobalNames {
  // Remote-configuration key of the community chat link opened from the menu.
  static constexpr std::string_view RemoteConfigDiscordLink = "DiscordLink";

  // Virtual control axes.
  static constexpr std::string_view VerticalInputAxisName = "VerticalStick1";
  static constexpr std::string_view HorizontalInputAxisName = "HorizontalStick2";
  static constexpr std::string_view AButtonInputAxisName = "AButton";
  static constexpr std::string_view BButtonInputAxisName = "BButton";

  // Preference keys.
  static constexpr std::string_view FirstTimeAppLaunchPerformed = "FirstTimeAppLaunchPerformed";  // int, 1
  static constexpr std::string_view MasterVolume = "MasterVolume";        // float 0..1
  static constexpr std::string_view InvertYAxisPref = "InvertYAxis";      // int 0 or 1
  static constexpr std::string_view CrystalCurrency = "CrystalCurrency";  // int crystals
  static constexpr std::string_view DepthOfFieldPref = "DepthOfField";    // int 1 on (until set), 0 off
  static constexpr std::string_view ShadowsPref = "Shadows";              // int 1 on (until set), 0 off
  // Every key the game itself keeps in the preference store; a product identifier from a file
  // must be none of these, or buying the product would overwrite a setting or the balance.
  static constexpr std::array<std::string_view, 6> GamePreferenceKeys = {FirstTimeAppLaunchPerformed,
                                                                         MasterVolume,
                                                                         InvertYAxisPref,
                                                                         CrystalCurrency,
                                                                         DepthOfFieldPref,
                                                                         ShadowsPref};

  // Folders relative to the persistent directory.
  static constexpr std::string_view SavedPlanesFolder = "SavedPlanes";
  static constexpr std::string_view SavedPremadePlanesRelativePath = "SavedPlanes/PremadePlanes";
  static constexpr std::string_view SavedRewardedPlanesRelativePath = "SavedPlanes/RewardedPlanes";
  static constexpr std::string_view SavedTexturesFolder = "Textures";
  static constexpr std::string_view PartButtonsFolder = "PartButtons";
  static constexpr std::string_view StructuralButtonsRelativePath = "PartButtons/StructuralPartButtons";
  static constexpr std::string_view LiftButtonsRelativePath = "PartButtons/LiftPartButtons";
  static constexpr std::string_view RudderButtonsRelativePath = "PartButtons/RudderPartButtons";
  static constexpr std::string_view ThrustButtonsRelativePath = "PartButtons/ThrustPartButtons";
  static constexpr std::string_view PremadePlaneButtonsRelativePath = "PartButtons/PremadePlaneButtons";
  static constexpr std::string_view AssetBundlesFolder = "AssetBundles";
  static constexpr std::string_view PlayerDataFileName = "PlayerData.json";

  // Built-in resources.
  static constexpr std::string_view ResourcePlanePartsPath = "Templates/PlaneParts";
  static constexpr std::string_view ResourcesPremadePlanesRelativePath = "PremadePlanes";
  static constexpr std::string_view ResourcesRewardedPlanesRelativePath = "RewardedPlanes";
  static constexpr std::string_view ResourcesTexturesRelativePath = "Textures";
  static constexpr std::string_view ResourcesPlayerDataName = "PlayerData";

  // The physics layer of the part meshes the paint ray hits (their mesh colliders are switched on
  // only while the part is being painted), and the built-in texture every part template wears
  // until it is painted (plain white: the part shows its own colours).
  static constexpr int PaintablePartLayer = 8;
  static constexpr std::string_view PaintablePartLayerName = "PaintablePart";
  static constexpr std::string_view PlainPartTextureName = "Plain";

  // Name of the object that parents a part's meshes; its local scale is the part's scale.
  static constexpr std::string_view MeshScalerName = "MeshScaler";

  // Scenes known to the code (level scenes are named by their LevelData.Name).
  static constexpr std::string_view MainMenuScene = "MainMenu";
  static constexpr std::string_view WorkshopScene = "Workshop";
  static constexpr std::string_view WorkshopTutorialScene = "WorkshopTutorial";
  static constexpr std::string_view LevelSelectionScene = "LevelSelection";
  static constexpr std::string_view TestPlaneScene = "TestPlane";

  // Paths inside the persistent directory `p`.
  static std::string SavedPlanesPath(const std::filesystem::path& p) { return In(p, SavedPlanesFolder); }
  static std::string SavedPremadePlanesPath(const std::filesystem::path& p) {
    return In(p, SavedPremadePlanesRelativePath);
  }
  static std::string SavedRewardedPlanesPath(const std::filesystem::path& p) {
    return In(p, SavedRewardedPlanesRelativePath);
  }
  static std::string SavedTexturesPath(const std::filesystem::path& p) { return In(p, SavedTexturesFolder); }
  static std::string SavedStructuralButtonsPath(const std::filesystem::path& p) {
    return In(p, StructuralButtonsRelativePath);
  }
  static std::string SavedLiftButtonsPath(const std::filesystem::path& p) {
    return In(p, LiftButtonsRelativePath);
  }
  static std::string SavedRudderButtonsPath(const std::filesystem::path& p) {
    return In(p, RudderButtonsRelativePath);
  }
  static std::string SavedThrustButtonsPath(const std::filesystem::path& p) {
    return In(p, ThrustButtonsRelativePath);
  }
  static std::string SavedPremadePlaneButtonsPath(const std::filesystem::path& p) {
    return In(p, PremadePlaneButtonsRelativePath);
  }
  static std::string AssetBundleLocalPath(const std::filesystem::path& p) {
    return In(p, AssetBundlesFolder);
  }
  static std::string PlayerDataPath(const std::filesystem::path& p) { return In(p, PlayerDataFileName); }
  // The texture name of the picture the game draws of a saved plane when it is bought.
  static std::string PlanePictureName(std::string_view planeName) {
    return std::string(planeName) + "PlaneIcon";
  }

 private:
  static std::string In(const std::filesystem::path& p, std::string_view relative) {
    return (p / std::filesystem::path(relative)).lexically_normal().string();
  }
};

}  // namespace sw
