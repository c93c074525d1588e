// Shared planes: Shared/*.skyplane, the zip archive a friend sends (the plane file, its textures
// and the share record), read as the import reads it before anything is written.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include "economy/PlaneSharing.h"
#include "shared/PlaneFileValidation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const sw::SharedPlane shared =
        sw::ReadSharedPlane(std::span<const std::uint8_t>(data, size), "Fuzz.skyplane");
    // What passed must be a plane the game can take, with every texture it wears at its size.
    sw::ValidatePlaneTree(shared.plane, "Fuzz.json");
    for (const auto& [name, pixels] : shared.textures)
      if (pixels.rgba.size() !=
          static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4)
        __builtin_trap();
  } catch (const std::exception&) {
  }
  return 0;
}
