// Scene and template files: the document parsed and its object trees built, as a scene load does.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/core/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const sw::Json document = sw::ParseJson(text, "Fuzz.json");
    if (document.is_object() && document.contains("objects"))
      sw::BuildSceneObjects(document, "Fuzz.json");  // a scene
    else
      sw::BuildObjectTree(document, "Fuzz.json");  // a template
  } catch (const std::exception&) {
  }
  return 0;
}
