#pragma once
// Named control values shared by whatever writes them (on-screen sticks and buttons, scripted
// input, replays) and whatever reads them (rudders, thrusters, guns). The game's four axes are
// "VerticalStick1" and "HorizontalStick2" (-1 … 1) and "AButton" and "BButton" (0 released,
// positive pressed); any other name works the same way.
//
// A value stays until it is written again: a stick writes 0 when it is let go or disabled.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

class VirtualAxes {
 public:
  // 0 for a name nobody has written.
  static float Get(std::string_view name);
  // For readers that ask every frame (rudders, thrusters): a name's slot, found once, makes each
  // read an index instead of a search by name. A slot stays the name's for the whole run, over
  // Reset too; Get(slot) is 0 while nobody has written the name.
  static std::size_t Slot(std::string_view name);
  static float Get(std::size_t slot);
  // Throws std::invalid_argument for an empty name or a value that is not finite.
  static void Set(std::string_view name, float value);
  static bool Has(std::string_view name);
  // Every name written so far, sorted.
  static std::vector<std::string> Names();
  // Forgets every axis (tests, scene tools).
  static void Reset();
};

// One reader's view of a named axis read every frame: keeps the name's slot for as long as the
// name it is asked for stays the same.
class AxisReader {
 public:
  float Read(const std::string& name) {
    if (!bound_ || !SameName(name, name_)) {
      name_ = name;
      slot_ = VirtualAxes::Slot(name);
      bound_ = true;
    }
    return VirtualAxes::Get(slot_);
  }

 private:
  // a == b. The check runs for every reader every frame, and the library's comparison is a call
  // for every pair; the axes' names are 8 to 16 characters, which two overlapping 8-byte words
  // from each end cover completely, so those compare inline (copying into integers is a plain
  // load each).
  static bool SameName(const std::string& a, const std::string& b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n < 8 || n > 16) return a == b;
    std::uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a.data(), 8);
    std::memcpy(&b0, b.data(), 8);
    std::memcpy(&a1, a.data() + n - 8, 8);
    std::memcpy(&b1, b.data() + n - 8, 8);
    return a0 == b0 && a1 == b1;
  }

  std::string name_;
  std::size_t slot_ = 0;
  bool bound_ = false;
};

}  // namespace sw
