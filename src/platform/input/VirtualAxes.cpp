/*
 * Keeps named control values in one table for the whole process, held in a vector indexed by slot
 * with a sorted map from name to slot. Asking for a slot or writing a value adds the name on first
 * use, while reading by name adds nothing. Entries are not removed, so a slot number stays good
 * once handed out. A separate flag tells a name that was merely asked for from one that was
 * written. Nothing here locks the table.
 */
#include "platform/input/VirtualAxes.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace sw {
namespace {
// Every name ever written or asked a slot for, by slot; its value, and whether it has one.
struct Axis {
  std::string name;
  float value = 0;
  bool written = false;
};
struct AxisTable {
  std::vector<Axis> axes;
  std::map<std::string, std::size_t, std::less<>> slots;
};
AxisTable& Table() {
  static AxisTable table;
  return table;
}
}  // namespace

std::size_t VirtualAxes::Slot(std::string_view name) {
  AxisTable& t = Table();
  if (auto it = t.slots.find(name); it != t.slots.end()) return it->second;
  t.axes.push_back(Axis{std::string(name)});
  t.slots.emplace(std::string(name), t.axes.size() - 1);
  return t.axes.size() - 1;
}

float VirtualAxes::Get(std::size_t slot) {
  const AxisTable& t = Table();
  // A slot beyond the table reads as 0, just like a name without a value.
  return slot < t.axes.size() && t.axes[slot].written ? t.axes[slot].value : 0.0f;
}

float VirtualAxes::Get(std::string_view name) {
  const AxisTable& t = Table();
  auto it = t.slots.find(name);
  return it == t.slots.end() ? 0.0f : Get(it->second);
}

void VirtualAxes::Set(std::string_view name, float value) {
  if (name.empty()) throw std::invalid_argument("VirtualAxes::Set: the axis needs a name");
  if (!std::isfinite(value))
    throw std::invalid_argument("VirtualAxes::Set('" + std::string(name) +
                                "'): the value is not a finite number");
  // Slot may grow the vector, so the element's reference is taken only after it returns.
  Axis& axis = Table().axes[Slot(name)];
  axis.value = value;
  axis.written = true;
}

bool VirtualAxes::Has(std::string_view name) {
  const AxisTable& t = Table();
  auto it = t.slots.find(name);
  return it != t.slots.end() && t.axes[it->second].written;
}

std::vector<std::string> VirtualAxes::Names() {
  std::vector<std::string> out;
  const AxisTable& t = Table();
  for (const auto& [name, slot] : t.slots)
    if (t.axes[slot].written) out.push_back(name);
  return out;
}

void VirtualAxes::Reset() {
  // The name moves into a fresh Axis and back, clearing value and flag while slots held by readers
  // stay valid.
  for (Axis& axis : Table().axes) axis = Axis{std::move(axis.name)};
}

}  // namespace sw
