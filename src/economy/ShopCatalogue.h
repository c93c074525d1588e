#pragma once
// Reads the shops' catalogue files from the persistent folder, in shop order (ShopEntryState.h).
// Every ".json" file of a folder is an entry; a file that cannot be read or parsed stops the
// reading with its error (IoError, CatalogueFileError naming the file): nothing is skipped.
#include <map>
#include <string>
#include <vector>

#include "shared/CatalogueRecords.h"

namespace sw {

// The four part-button folders, each kind sorted.
PartButtonsJsonContainer LoadPartButtons();
// The premade-plane button folder, sorted.
std::vector<PremadePlaneButtonData> LoadPremadePlaneButtonDatas();
// The shop's name of every part template of the four part folders (the first entry of a template
// wins). Unlike the loaders it never throws: a folder that cannot be read adds no names (logged).
std::map<std::string, std::string, std::less<>> LoadPartShopNames();

}  // namespace sw
