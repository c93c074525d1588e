#pragma once
// Reads the shops' catalogue files from the persistent folder, in shop order (ShopEntryState.h).
// Every ".json" file of a folder is an entry; a file that cannot be read or parsed stops the
// reading with its error (IoError, CatalogueFileError naming the file): nothing is skipped.
#include <vector>

#include "shared/CatalogueRecords.h"

namespace sw {

// The four part-button folders, each kind sorted.
PartButtonsJsonContainer LoadPartButtons();
// The premade-plane button folder, sorted.
std::vector<PremadePlaneButtonData> LoadPremadePlaneButtonDatas();

}  // namespace sw
