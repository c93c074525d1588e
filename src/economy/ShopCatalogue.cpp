#include "economy/ShopCatalogue.h"

#include <string>

#include "economy/ShopEntryState.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"

namespace sw {

namespace {
template <class Entry>
std::vector<Entry> ReadFolder(const std::string& folder) {
  std::vector<Entry> entries;
  for (const std::string& name : fs::List(folder, "*.json"))
    entries.push_back(ReadCatalogueFile<Entry>(fs::ReadText(fs::Join(folder, name)), name));
  return entries;
}
}  // namespace

PartButtonsJsonContainer LoadPartButtons() {
  PartButtonsJsonContainer c;
  c.StructuralPartButtons =
      ReadFolder<StructuralPartButtonData>(UtilsPersistence::SavedStructuralButtonsPath());
  c.LiftPartButtons = ReadFolder<LiftPartButtonData>(UtilsPersistence::SavedLiftButtonsPath());
  c.ThrustPartButtons = ReadFolder<ThrustPartButtonData>(UtilsPersistence::SavedThrustButtonsPath());
  c.RudderPartButtons = ReadFolder<RudderPartButtonData>(UtilsPersistence::SavedRudderButtonsPath());
  SortPartEntries(c.StructuralPartButtons);
  SortPartEntries(c.LiftPartButtons);
  SortPartEntries(c.ThrustPartButtons);
  SortPartEntries(c.RudderPartButtons);
  return c;
}

std::vector<PremadePlaneButtonData> LoadPremadePlaneButtonDatas() {
  auto entries = ReadFolder<PremadePlaneButtonData>(UtilsPersistence::SavedPremadePlaneButtonsPath());
  SortPremadePlaneEntries(entries);
  return entries;
}

std::map<std::string, std::string, std::less<>> LoadPartShopNames() {
  std::map<std::string, std::string, std::less<>> names;
  const auto add = [&names](const auto& entries) {
    for (const auto& e : entries)
      names.emplace(e.PlanePartButtonData.PlanePartData.TemplateName, e.PlanePartButtonData.NameText);
  };
  try {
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
