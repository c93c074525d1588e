#pragma once
// Reads the shops' catalogue files from the persistent folder, in shop order (ShopEntryState.h).
// Every ".json" file of a folder is an entry. A file that cannot be read or parsed costs only its
// own entry: it is left out with one logged error naming the file and the fault, and `skipped`
// (when given) counts it, so the shop can tell the player that some items are missing.
#include <map>
#include <string>
#include <vector>

#include "shared/CatalogueRecords.h"

namespace sw {

// The four part-button folders, each kind sorted.
PartButtonsJsonContainer LoadPartButtons(int* skipped = nullptr);
// The premade-plane button folder, sorted.
std::vector<PremadePlaneButtonData> LoadPremadePlaneButtonDatas(int* skipped = nullptr);
// The shop's name of every part template of the four part folders (the first entry of a template
// wins). Unlike the loaders it never throws: a folder that cannot be read adds no names (logged).
std::map<std::string, std::string, std::less<>> LoadPartShopNames();

// The one notice a shop shows when some of its files could not be read.
inline constexpr const char* kShopItemsMissingNotice =
    "Some shop items could not be loaded and are not shown. The game's log names the damaged files.";

}  // namespace sw
