#pragma once
// Physics layers: 32 of them, each named by the game (a few carry built-in names), and a matrix
// that says which layers collide with which. Every object is on one layer (SceneObject::Layer);
// a collider collides with another when their layers' matrix entry allows it, and scene queries
// take a mask of the layers they may hit.
//
// Names and the matrix are the game's settings, shared by every scene.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/Record.h"

namespace sw {

inline constexpr int kLayerCount = 32;

// A set of layers, one bit per layer (bit n = layer n).
struct LayerMask {
  std::uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(std::uint32_t bits) : value(bits) {}
  constexpr operator std::uint32_t() const { return value; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && (value >> layer) & 1u;
  }
  static constexpr LayerMask Of(int layer) { return LayerMask(1u << layer); }
  static constexpr LayerMask Everything() { return LayerMask(~0u); }

  // The layer of that name, or -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  // The layer's name; "" for an unnamed layer. Throws std::out_of_range outside 0..31.
  static std::string LayerToName(int layer);
  // The mask of the named layers. Throws std::invalid_argument for a name no layer has.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

// Scene files write a mask as a number, or as a list of layer names (["Default", "Ground"]).
template <>
struct JsonAdapter<LayerMask> {
  static Json ToJson(const LayerMask& m) { return Json(m.value); }
  static void FromJson(const Json& j, LayerMask& m, const std::string& path);
};

}  // namespace sw
