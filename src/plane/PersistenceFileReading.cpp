// The checked readers behind UtilsPersistence::LoadTypeFromJsonFile.
#include "plane/UtilsPersistence.h"
#include "shared/PlaneFileValidation.h"

namespace sw::persistence_detail {

// The type of `out` selects the overload, so code that is generic over the record type reaches the
// matching reader. `out` is assigned only once the reader has returned: if it throws, the caller's
// record keeps its old content.
void ReadTyped(std::string_view text, std::string_view fileName, PlaneTreeJsonFormat& out) {
  out = ReadPlaneFile(text, fileName);
}
void ReadTyped(std::string_view text, std::string_view fileName, PlayerData& out) {
  out = ReadPlayerDataFile(text, fileName);
}
// The button records share one reader template, and each overload only fixes its type. A further
// catalogue record type needs an overload of its own to be read this way.
void ReadTyped(std::string_view text, std::string_view fileName, StructuralPartButtonData& out) {
  out = ReadCatalogueFile<StructuralPartButtonData>(text, fileName);
}
void ReadTyped(std::string_view text, std::string_view fileName, LiftPartButtonData& out) {
  out = ReadCatalogueFile<LiftPartButtonData>(text, fileName);
}
void ReadTyped(std::string_view text, std::string_view fileName, RudderPartButtonData& out) {
  out = ReadCatalogueFile<RudderPartButtonData>(text, fileName);
}
void ReadTyped(std::string_view text, std::string_view fileName, ThrustPartButtonData& out) {
  out = ReadCatalogueFile<ThrustPartButtonData>(text, fileName);
}
void ReadTyped(std::string_view text, std::string_view fileName, PremadePlaneButtonData& out) {
  out = ReadCatalogueFile<PremadePlaneButtonData>(text, fileName);
}

}  // namespace sw::persistence_detail
