// Plane files: SavedPlanes/*.json, the premade and rewarded planes, downloaded planes.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "platform/core/RecordText.h"
#include "shared/PlaneFileValidation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const sw::PlaneTreeJsonFormat plane = sw::ReadPlaneFile(text, "Fuzz.json");
    // What the game writes back must read again, to the same text.
    const std::string written = sw::WriteRecordText(plane);
    if (sw::WriteRecordText(sw::ReadPlaneFile(written, "Fuzz.json")) != written) __builtin_trap();
  } catch (const std::exception&) {
  }
  return 0;
}
