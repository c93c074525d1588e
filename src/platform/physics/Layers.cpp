/*
 * Holds the layer names, the collision matrix and the query flags, and turns names into masks for
 * code and for JSON. One LayerSettings object, reached through Settings(), backs all of it. The
 * matrix is 32 rows of 32 bits kept symmetric, so either layer's row tells whether a pair
 * collides. Matrix changes raise a version number, which a reader can compare with the one it saw
 * last.
 */
#include "platform/physics/Layers.h"

#include <array>
#include <stdexcept>

#include "platform/physics/Physics.h"
#include "platform/physics/detail/WorldImpl.h"

namespace sw {

namespace {

struct LayerSettings {
  std::array<std::string, kLayerCount> names;
  std::array<std::uint32_t, kLayerCount> collides;  // row n: the layers layer n collides with
  std::uint64_t version = 0;
  bool queriesHitTriggers = true;
  bool queriesHitBackfaces = false;

  LayerSettings() { Reset(); }
  // Raises version rather than zeroing it, so a reset also shows as a change to whoever kept an
  // earlier number.
  void Reset() {
    names = {};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    collides.fill(~0u);
    queriesHitTriggers = true;
    queriesHitBackfaces = false;
    ++version;
  }
};

LayerSettings& Settings() {
  static LayerSettings settings;
  return settings;
}

void CheckLayer(int layer, const char* what) {
  if (layer < 0 || layer >= kLayerCount)
    throw std::out_of_range(std::string(what) + ": layer " + std::to_string(layer) + " is not in 0..31");
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold an empty string, so without this check "" would match the first of them.
  if (name.empty()) return -1;
  const auto& names = Settings().names;
  for (int i = 0; i < kLayerCount; ++i)
    if (names[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  CheckLayer(layer, "LayerMask::LayerToName");
  return Settings().names[static_cast<std::size_t>(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t bits = 0;
  for (std::string_view n : names) {
    const int layer = NameToLayer(n);
    if (layer < 0)
      throw std::invalid_argument("LayerMask::GetMask: no physics layer is named '" + std::string(n) +
                                  "'; name it first with Physics::SetLayerName");
    // With the built-in names, "Default" (0) and "Water" (4) give 1 | 16 = 17.
    bits |= 1u << layer;
  }
  return LayerMask(bits);
}

void JsonAdapter<LayerMask>::FromJson(const Json& j, LayerMask& m, const std::string& path) {
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    // Signed and unsigned 32-bit forms are both accepted: -1 becomes 0xFFFFFFFF, the same mask as
    // 4294967295.
    if (v < -2147483648LL || v > 4294967295LL)
      throw RecordError("'" + path + "' is not a layer mask (" + j.dump() + ")");
    m.value = static_cast<std::uint32_t>(v);
    return;
  }
  if (j.is_string() || j.is_array()) {
    // Bits gather in a local, so m keeps its old value when a name is refused.
    std::uint32_t bits = 0;
    // A single string is treated as a list of one.
    const Json list = j.is_string() ? Json::array({j}) : j;
    for (const auto& n : list) {
      if (!n.is_string()) record_detail::WrongType(path, "a layer name", n);
      const int layer = LayerMask::NameToLayer(n.get<std::string>());
      if (layer < 0)
        throw RecordError("'" + path + "': no physics layer is named '" + n.get<std::string>() + "'");
      bits |= 1u << layer;
    }
    m.value = bits;
    return;
  }
  record_detail::WrongType(path, "a layer mask (a number or a list of layer names)", j);
}

void Physics::SetLayerName(int layer, std::string name) {
  CheckLayer(layer, "Physics::SetLayerName");
  auto& s = Settings();
  // The old holder is cleared before the name is stored, which also works when this layer already
  // has it. An empty name skips this, since many layers may be unnamed.
  if (!name.empty())
    for (auto& n : s.names)
      if (n == name) n.clear();
  s.names[static_cast<std::size_t>(layer)] = std::move(name);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  CheckLayer(a, "Physics::IgnoreLayerCollision");
  CheckLayer(b, "Physics::IgnoreLayerCollision");
  auto& s = Settings();
  auto& ra = s.collides[static_cast<std::size_t>(a)];
  auto& rb = s.collides[static_cast<std::size_t>(b)];
  // Both rows change together to keep the matrix symmetric: ignoring 0 and 4 clears bit 4 in row 0
  // and bit 0 in row 4.
  if (ignore) {
    ra &= ~(1u << b);
    rb &= ~(1u << a);
  } else {
    ra |= 1u << b;
    rb |= 1u << a;
  }
  ++s.version;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  CheckLayer(a, "Physics::GetIgnoreLayerCollision");
  CheckLayer(b, "Physics::GetIgnoreLayerCollision");
  return !physics_detail::LayersCollide(a, b);
}

LayerMask Physics::GetLayerCollisionMask(int layer) {
  CheckLayer(layer, "Physics::GetLayerCollisionMask");
  return LayerMask(physics_detail::LayerCollisionMask(layer));
}

void Physics::ResetLayers() {
  Settings().Reset();
}

bool Physics::QueriesHitTriggers() {
  return Settings().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
  Settings().queriesHitTriggers = hit;
}
bool Physics::QueriesHitBackfaces() {
  return Settings().queriesHitBackfaces;
}
void Physics::SetQueriesHitBackfaces(bool hit) {
  Settings().queriesHitBackfaces = hit;
}

namespace physics_detail {

std::uint64_t LayerSettingsVersion() {
  return Settings().version;
}

// Does no range check: a and b must be in 0..31, which GetIgnoreLayerCollision checks first.
bool LayersCollide(int a, int b) {
  return (Settings().collides[static_cast<std::size_t>(a)] >> b) & 1u;
}

std::uint32_t LayerCollisionMask(int layer) {
  return Settings().collides[static_cast<std::size_t>(layer)];
}

}  // namespace physics_detail

}  // namespace sw
