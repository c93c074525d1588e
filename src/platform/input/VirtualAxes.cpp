#include "platform/input/VirtualAxes.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace sw {
namespace {
std::map<std::string, float, std::less<>>& Axes() {
  static std::map<std::string, float, std::less<>> axes;
  return axes;
}
}  // namespace

float VirtualAxes::Get(std::string_view name) {
  auto it = Axes().find(name);
  return it == Axes().end() ? 0.0f : it->second;
}

void VirtualAxes::Set(std::string_view name, float value) {
  if (name.empty()) throw std::invalid_argument("VirtualAxes::Set: the axis needs a name");
  if (!std::isfinite(value))
    throw std::invalid_argument("VirtualAxes::Set('" + std::string(name) +
                                "'): the value is not a finite number");
  auto it = Axes().find(name);
  if (it == Axes().end())
    Axes().emplace(std::string(name), value);
  else
    it->second = value;
}

bool VirtualAxes::Has(std::string_view name) {
  return Axes().find(name) != Axes().end();
}

std::vector<std::string> VirtualAxes::Names() {
  std::vector<std::string> out;
  for (const auto& [name, value] : Axes()) out.push_back(name);
  return out;
}

void VirtualAxes::Reset() {
  Axes().clear();
}

}  // namespace sw
