/*
 * Reads the shop's entries from folders of JSON files into sorted lists, and derives from them a
 * map from a part's template name to its shop name. ReadFolder does the reading for each kind of
 * entry, and a file that fails costs only its own entry. Nothing is cached: each call reads the
 * disk again.
 */
#include "economy/ShopCatalogue.h"

#include <string>

#include "economy/ShopEntryState.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Log.h"
#include "platform/core/RecordFile.h"
#include "platform/core/Storage.h"

namespace sw {

namespace {
// Adds to `skipped` and never resets it, so one counter can serve several folders; null means that
// the caller does not want the count.
template <class Entry>
std::vector<Entry> ReadFolder(const std::string& folder, int* skipped) {
  std::vector<Entry> entries;
  for (const std::string& name : fs::List(folder, "*.json")) {
    try {
      entries.push_back(ReadCatalogueFile<Entry>(ReadRecordFileText(fs::Join(folder, name)), name));
    } catch (const std::exception& e) {  // IoError, CatalogueFileError: this entry only
      Log::Error(std::string("shop: an item was left out: ") + e.what());
      if (skipped) ++*skipped;
    }
  }
  return entries;
}
}  // namespace

// The count covers all four folders: one bad structural file and two bad lift files raise it by 3.
// The caller sets it to its starting value.
PartButtonsJsonContainer LoadPartButtons(int* skipped) {
  PartButtonsJsonContainer c;
  c.StructuralPartButtons =
      ReadFolder<StructuralPartButtonData>(UtilsPersistence::SavedStructuralButtonsPath(), skipped);
  c.LiftPartButtons = ReadFolder<LiftPartButtonData>(UtilsPersistence::SavedLiftButtonsPath(), skipped);
  c.ThrustPartButtons = ReadFolder<ThrustPartButtonData>(UtilsPersistence::SavedThrustButtonsPath(), skipped);
  c.RudderPartButtons = ReadFolder<RudderPartButtonData>(UtilsPersistence::SavedRudderButtonsPath(), skipped);
  SortPartEntries(c.StructuralPartButtons);
  SortPartEntries(c.LiftPartButtons);
  SortPartEntries(c.ThrustPartButtons);
  SortPartEntries(c.RudderPartButtons);
  return c;
}

std::vector<PremadePlaneButtonData> LoadPremadePlaneButtonDatas(int* skipped) {
  auto entries =
      ReadFolder<PremadePlaneButtonData>(UtilsPersistence::SavedPremadePlaneButtonsPath(), skipped);
  SortPremadePlaneEntries(entries);
  return entries;
}

std::map<std::string, std::string, std::less<>> LoadPartShopNames() {
  std::map<std::string, std::string, std::less<>> names;
  const auto add = [&names](const auto& entries) {
    // emplace keeps the first name, so a template sold by two entries gets the name from the
    // earlier one, in the order of the calls below.
    for (const auto& e : entries)
      names.emplace(e.PlanePartButtonData.PlanePartData.TemplateName, e.PlanePartButtonData.NameText);
  };
  try {
    // Bad files are already handled in ReadFolder; the catch is for what fails outside a single
    // file, such as finding or listing a folder. The map is still empty at that point, so it is
    // returned empty.
    const PartButtonsJsonContainer c = LoadPartButtons();
    add(c.StructuralPartButtons);
    add(c.LiftPartButtons);
    add(c.ThrustPartButtons);
    add(c.RudderPartButtons);
  } catch (const std::exception& e) {
    Log::Warning(std::string("shop names: the catalogue cannot be read; parts keep their template names: ") +
                 e.what());
  }
  return names;
}

}  // namespace sw
