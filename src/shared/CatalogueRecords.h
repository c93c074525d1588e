#pragma once
// The records of the shop's catalogue files: one part-button file per placeable part (a folder per
// kind) and one premade-plane button file per plane-shop entry. Files are written compact, members
// in declaration order.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Record.h"
#include "shared/PlaneRecords.h"

namespace sw {

// A catalogue file that cannot be used.
class CatalogueFileError : public RecordError {
 public:
  using RecordError::RecordError;
};

// What every part entry has, whatever its kind.
struct PlanePartButtonData {
  // Copied into the plane when the part is placed; TemplateName and AssetBundleName locate the
  // template, Cost is the price in dollars.
  sw::PlanePartData PlanePartData;
  std::string NameText;                // display name on the button
  std::string ButtonIconName;          // icon texture in the saved textures folder; "" = template's icon
  float DisplayCameraDistance = 1.5f;  // world units in front of the camera for the preview
  bool Unlocked = false;               // won through a level reward, or needs no winning
  std::string ProductID;               // preference key marking a crystal purchase; "" = no crystal price
  std::int32_t ProductCost = 0;        // crystals

  bool operator==(const PlanePartButtonData&) const = default;
  SW_RECORD(PlanePartData, NameText, ButtonIconName, DisplayCameraDistance, Unlocked, ProductID, ProductCost)
};

struct StructuralPartButtonData {
  sw::PlanePartButtonData PlanePartButtonData;

  bool operator==(const StructuralPartButtonData&) const = default;
  SW_RECORD(PlanePartButtonData)
};

// The kind record's PartID is a placeholder; placement gives the part a fresh one.
struct LiftPartButtonData {
  sw::PlanePartButtonData PlanePartButtonData;
  sw::LiftPartData LiftPartData;

  bool operator==(const LiftPartButtonData&) const = default;
  SW_RECORD(PlanePartButtonData, LiftPartData)
};

struct RudderPartButtonData {
  sw::PlanePartButtonData PlanePartButtonData;
  sw::RudderPartData RudderPartData;

  bool operator==(const RudderPartButtonData&) const = default;
  SW_RECORD(PlanePartButtonData, RudderPartData)
};

struct ThrustPartButtonData {
  sw::PlanePartButtonData PlanePartButtonData;
  sw::ThrustPartData ThrustPartData;

  bool operator==(const ThrustPartButtonData&) const = default;
  SW_RECORD(PlanePartButtonData, ThrustPartData)
};

// The part shop's catalogue in memory, built from the four folders; never written.
struct PartButtonsJsonContainer {
  std::vector<StructuralPartButtonData> StructuralPartButtons;
  std::vector<RudderPartButtonData> RudderPartButtons;
  std::vector<ThrustPartButtonData> ThrustPartButtons;
  std::vector<LiftPartButtonData> LiftPartButtons;

  SW_RECORD(StructuralPartButtons, RudderPartButtons, ThrustPartButtons, LiftPartButtons)
};

// One entry of the plane shop.
struct PremadePlaneButtonData {
  std::string ButtonText;              // caption of the button
  std::string ProductID;               // preference key marking a crystal purchase; "" = no crystal price
  std::string PlaneInfo;               // description for the info panel
  bool Unlocked = false;               // won through a level reward, or needs no winning
  std::int32_t ProductCost = 0;        // crystals
  float DisplayCameraDistance = 1.5f;  // world units in front of the camera for a locked plane's preview
  std::string PlaneName;               // plane file in the saved premade-planes folder, without ".json"

  bool operator==(const PremadePlaneButtonData&) const = default;
  SW_RECORD(ButtonText, ProductID, PlaneInfo, Unlocked, ProductCost, DisplayCameraDistance, PlaneName)
};

// Reads an integer from the preference store: the stored value, or none when the key is absent.
using PreferenceIntLookup = std::function<std::optional<std::int32_t>(std::string_view key)>;

// Bought: the product ID is empty, or the store holds exactly 1 under it (2 is not bought).
bool IsProductBought(std::string_view productID, const PreferenceIntLookup& preferences);

// Available: bought and Unlocked. Only an available entry can be placed or taken as the active plane;
// a bought entry that is not Unlocked can only be won through a level reward.
bool IsBought(const PlanePartButtonData& entry, const PreferenceIntLookup& preferences);
bool IsAvailable(const PlanePartButtonData& entry, const PreferenceIntLookup& preferences);
bool IsBought(const PremadePlaneButtonData& entry, const PreferenceIntLookup& preferences);
bool IsAvailable(const PremadePlaneButtonData& entry, const PreferenceIntLookup& preferences);

// The kind button records answer through their PlanePartButtonData.
template <class KindButton>
requires requires(const KindButton& b) {
  b.PlanePartButtonData;
}
bool IsBought(const KindButton& entry, const PreferenceIntLookup& preferences) {
  return IsBought(entry.PlanePartButtonData, preferences);
}
template <class KindButton>
requires requires(const KindButton& b) {
  b.PlanePartButtonData;
}
bool IsAvailable(const KindButton& entry, const PreferenceIntLookup& preferences) {
  return IsAvailable(entry.PlanePartButtonData, preferences);
}

// The name the part authoring screen gives a new part-button file: "S_", "L_", "R_" or "T_"
// (structural, lift, rudder, thrust) + nameText + ".json".
std::string AuthoredPartButtonFileName(PartType type, std::string_view nameText);

// Checks an entry read from a file: a ProductID that is one of the game's own preference keys is
// refused; names that become file names (template, bundle, texture, icon, plane) must be plain;
// prices are not negative; the part's scale is positive. Throws CatalogueFileError naming `fileName`.
void ValidateCatalogueEntry(const PlanePartButtonData& entry, std::string_view fileName);
void ValidateCatalogueEntry(const StructuralPartButtonData& entry, std::string_view fileName);
void ValidateCatalogueEntry(const LiftPartButtonData& entry, std::string_view fileName);
void ValidateCatalogueEntry(const RudderPartButtonData& entry, std::string_view fileName);
void ValidateCatalogueEntry(const ThrustPartButtonData& entry, std::string_view fileName);
void ValidateCatalogueEntry(const PremadePlaneButtonData& entry, std::string_view fileName);

// Parses a catalogue file's text as Entry (one of the five file records) and validates it.
// Throws CatalogueFileError naming `fileName` ("L_Wing.json").
template <class Entry>
Entry ReadCatalogueFile(std::string_view text, std::string_view fileName);

extern template StructuralPartButtonData ReadCatalogueFile(std::string_view, std::string_view);
extern template LiftPartButtonData ReadCatalogueFile(std::string_view, std::string_view);
extern template RudderPartButtonData ReadCatalogueFile(std::string_view, std::string_view);
extern template ThrustPartButtonData ReadCatalogueFile(std::string_view, std::string_view);
extern template PremadePlaneButtonData ReadCatalogueFile(std::string_view, std::string_view);

}  // namespace sw
