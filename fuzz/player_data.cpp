// PlayerData.json, read on every money and progress query.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "platform/core/RecordText.h"
#include "shared/PlayerDataRecords.h"

// Reads arbitrary bytes as a player file and writes the record out; that text must read back and
// write out identically, or the run traps. Input refused with a std::exception is a normal
// outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const sw::PlayerData player = sw::ReadPlayerDataFile(text, "PlayerData.json");
    const std::string written = sw::WriteRecordText(player);
    if (sw::WriteRecordText(sw::ReadPlayerDataFile(written, "PlayerData.json")) != written) __builtin_trap();
  } catch (const std::exception&) {
  }
  return 0;
}
