// Catalogue files: every part-button kind and the premade-plane buttons, read as the shops read them.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "shared/CatalogueRecords.h"

namespace {
template <class Entry>
void Read(std::string_view text) {
  try {
    const Entry entry = sw::ReadCatalogueFile<Entry>(text, "Fuzz.json");
    sw::ReadCatalogueFile<Entry>(sw::WriteRecord(entry), "Fuzz.json");  // what is kept reads again
  } catch (const std::exception&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Read<sw::StructuralPartButtonData>(text);
  Read<sw::LiftPartButtonData>(text);
  Read<sw::RudderPartButtonData>(text);
  Read<sw::ThrustPartButtonData>(text);
  Read<sw::PremadePlaneButtonData>(text);
  return 0;
}
