#pragma once
// Named control values shared by whatever writes them (on-screen sticks and buttons, scripted
// input, replays) and whatever reads them (rudders, thrusters, guns). The game's four axes are
// "VerticalStick1" and "HorizontalStick2" (-1 … 1) and "AButton" and "BButton" (0 released,
// positive pressed); any other name works the same way.
//
// A value stays until it is written again: a stick writes 0 when it is let go or disabled.
#include <cstddef>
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
    if (!bound_ || name != name_) {
      name_ = name;
      slot_ = VirtualAxes::Slot(name);
      bound_ = true;
    }
    return VirtualAxes::Get(slot_);
  }

 private:
  std::string name_;
  std::size_t slot_ = 0;
  bool bound_ = false;
};

}  // namespace sw
