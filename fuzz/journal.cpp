// The purchase journal, read at launch to complete an interrupted change.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "platform/core/ChangeJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    sw::ReadRecord<sw::JournalRecord>(text, "Journal.json");
  } catch (const std::exception&) {
  }
  return 0;
}
