/*
 * Reads catalogue entries from JSON text, checks them, and decides whether a part or premade plane
 * is bought and available. ReadCatalogueFile hands a parser and a validator to ReadCheckedRecord,
 * and the entry's type picks the ValidateCatalogueEntry overload. The overloads for the four part
 * kinds all lead to the one for PlanePartButtonData. A failed check throws CatalogueFileError
 * naming the file, so only the first problem is reported. Purchases are not stored here but asked
 * for through the caller's lookup each time.
 */
#include "shared/CatalogueRecords.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/RecordFile.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {

[[noreturn]] void Fail(std::string_view fileName, const std::string& problem) {
  throw CatalogueFileError("Catalogue file " + Quoted(fileName) + ": " + problem);
}

// Product IDs are looked up as preference keys by IsProductBought. An entry that reused a key of
// the game's own would count as bought whenever that preference held 1.
void CheckProduct(std::string_view productID, std::int32_t productCost, std::string_view fileName) {
  const auto& keys = GlobalNames::GamePreferenceKeys;
  if (std::find(keys.begin(), keys.end(), productID) != keys.end())
    Fail(fileName, "ProductID " + Quoted(productID) +
                       " is one of the game's own preference keys; give the entry a product ID of its own");
  if (productCost < 0)
    Fail(fileName,
         "ProductCost " + std::to_string(productCost) + " is negative; a crystal price is 0 or more");
}

// An empty value passes, so a member that must be filled in needs its own check, as PlaneName has.
void CheckName(std::string_view member, std::string_view value, std::string_view fileName) {
  if (!value.empty() && !IsSafeFileName(value))
    Fail(fileName, std::string(member) + " " + Quoted(value) +
                       " is not a plain file name; it must not contain '/', '\\', ':' or be '..'");
}

}  // namespace

bool IsProductBought(std::string_view productID, const PreferenceIntLookup& preferences) {
  // An entry without a product ID has nothing to buy, so the store is not asked.
  if (productID.empty()) return true;
  const std::optional<std::int32_t> stored = preferences(productID);
  // A missing key and values such as 0 or 2 all mean not bought.
  return stored.has_value() && *stored == 1;
}

bool IsBought(const PlanePartButtonData& entry, const PreferenceIntLookup& preferences) {
  return IsProductBought(entry.ProductID, preferences);
}
// Unlocked comes from the entry itself, not from the store. An entry with no product ID but
// Unlocked false is therefore bought yet not available.
bool IsAvailable(const PlanePartButtonData& entry, const PreferenceIntLookup& preferences) {
  return IsBought(entry, preferences) && entry.Unlocked;
}
bool IsBought(const PremadePlaneButtonData& entry, const PreferenceIntLookup& preferences) {
  return IsProductBought(entry.ProductID, preferences);
}
bool IsAvailable(const PremadePlaneButtonData& entry, const PreferenceIntLookup& preferences) {
  return IsBought(entry, preferences) && entry.Unlocked;
}

// Lift with "Wing" gives "L_Wing.json". The name is inserted as given, without the check that
// CheckName makes.
std::string AuthoredPartButtonFileName(PartType type, std::string_view nameText) {
  // Stays in force for a value outside the cases below, so the prefix is never unset.
  const char* prefix = "S_";
  switch (type) {
    case PartType::Structural:
      prefix = "S_";
      break;
    case PartType::Lift:
      prefix = "L_";
      break;
    case PartType::Rudder:
      prefix = "R_";
      break;
    case PartType::Thrust:
      prefix = "T_";
      break;
  }
  return prefix + std::string(nameText) + ".json";
}

void ValidateCatalogueEntry(const PlanePartButtonData& entry, std::string_view fileName) {
  CheckProduct(entry.ProductID, entry.ProductCost, fileName);
  CheckName("ButtonIconName", entry.ButtonIconName, fileName);
  // An empty text from FindPlanePartDataProblem means that it found nothing wrong.
  if (const auto problem = FindPlanePartDataProblem(entry.PlanePartData); !problem.empty())
    Fail(fileName, "PlanePartData: " + problem);
  if (entry.PlanePartData.Cost < 0)
    Fail(fileName, "PlanePartData.Cost " + FloatText(entry.PlanePartData.Cost) +
                       " is negative; a part's price is 0 dollars or more");
}
// Checks only the embedded PlanePartButtonData, whose type selects the overload above, so this is
// no recursion. The three overloads that follow work the same way.
void ValidateCatalogueEntry(const StructuralPartButtonData& entry, std::string_view fileName) {
  ValidateCatalogueEntry(entry.PlanePartButtonData, fileName);
}
void ValidateCatalogueEntry(const LiftPartButtonData& entry, std::string_view fileName) {
  ValidateCatalogueEntry(entry.PlanePartButtonData, fileName);
}
void ValidateCatalogueEntry(const RudderPartButtonData& entry, std::string_view fileName) {
  ValidateCatalogueEntry(entry.PlanePartButtonData, fileName);
}
void ValidateCatalogueEntry(const ThrustPartButtonData& entry, std::string_view fileName) {
  ValidateCatalogueEntry(entry.PlanePartButtonData, fileName);
}

void ValidateCatalogueEntry(const PremadePlaneButtonData& entry, std::string_view fileName) {
  CheckProduct(entry.ProductID, entry.ProductCost, fileName);
  // Has to be tested here, because CheckName lets an empty name through.
  if (entry.PlaneName.empty())
    Fail(fileName, "PlaneName is empty; name the plane file in the premade-planes folder, without \".json\"");
  CheckName("PlaneName", entry.PlaneName, fileName);
}

// Entry appears only in the return type, so callers must name it:
// ReadCatalogueFile<LiftPartButtonData>(text, fileName).
template <class Entry>
Entry ReadCatalogueFile(std::string_view text, std::string_view fileName) {
  static constexpr RecordFileKind kCatalogueFile{"Catalogue file",
                                                 "; the file is damaged or not a catalogue entry",
                                                 " is not a readable catalogue entry"};
  // The first function parses the text and the second checks the resulting record; the overload
  // for Entry is chosen at compile time.
  return ReadCheckedRecord<CatalogueFileError, Entry>(
      text, fileName, kCatalogueFile,
      [](std::string_view t, const std::string& what) { return ReadRecord<Entry>(t, what); },
      [](const Entry& entry, std::string_view name) { ValidateCatalogueEntry(entry, name); });
}

// The template's body is visible only in this source file, so each entry type used elsewhere must
// be instantiated here. A new type needs a line below and a ValidateCatalogueEntry overload;
// without the line its callers fail to link.
template StructuralPartButtonData ReadCatalogueFile(std::string_view, std::string_view);
template LiftPartButtonData ReadCatalogueFile(std::string_view, std::string_view);
template RudderPartButtonData ReadCatalogueFile(std::string_view, std::string_view);
template ThrustPartButtonData ReadCatalogueFile(std::string_view, std::string_view);
template PremadePlaneButtonData ReadCatalogueFile(std::string_view, std::string_view);

}  // namespace sw
