// Input scripts (--input-script), parsed as the game loads them.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    sw::InputScript::ParseText(text, "Fuzz.json");
  } catch (const std::exception&) {
  }
  return 0;
}
