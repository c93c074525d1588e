// Run files: Replays/*.skyrun, and runs passed on by other players.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include "level/FlightRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const sw::FlightRecord run =
        sw::FlightRecord::Read(std::span<const std::uint8_t>(data, size), "Fuzz.skyrun");
    // What the game writes back must read again, to the same bytes.
    const std::vector<std::uint8_t> written = run.Write();
    if (sw::FlightRecord::Read(written, "Fuzz.skyrun").Write() != written) __builtin_trap();
  } catch (const std::exception&) {
  }
  return 0;
}
