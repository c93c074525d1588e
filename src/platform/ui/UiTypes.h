#pragma once
// Small types the widgets share: screen rectangles, alignment, padding, and the JSON form of the
// widgets' option lists (names in scene files, e.g. "alignment": "MiddleCenter"; numbers work too).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Record.h"

namespace sw {

// An axis-aligned rectangle. On the screen: pixels from the top-left corner, y down.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, so that a touch on a widget's border hits it.
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  // The overlap; zero-sized (at the nearer corner) when there is none.
  Rect Intersect(const Rect& o) const;
  // (p - Min) / Size: 0..1 inside; 0 on an axis where the rectangle has no size.
  Vec2 Normalized(Vec2 p) const;
  bool operator==(const Rect&) const = default;
};

// Where content sits in its box.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
// 0, 0.5 or 1 along each axis (0 is left and top).
Vec2 AnchorFraction(TextAnchor a);

// Inner margins of a box, in canvas units.
struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  SW_RECORD(left, right, top, bottom)
};

// Enumerations with names in scene files: specialise EnumNames<E> with the names in order.
template <class E>
struct EnumNames;

template <class E>
concept HasEnumNames = requires {
  EnumNames<E>::kNames;
};

namespace ui_detail {
[[noreturn]] void BadEnum(const std::string& path, const Json& j, const char* const* names,
                          std::size_t count);
}

template <class E>
requires HasEnumNames<E>
struct JsonAdapter<E> {
  static Json ToJson(const E& e) { return Json(EnumNames<E>::kNames[static_cast<std::size_t>(e)]); }
  static void FromJson(const Json& j, E& e, const std::string& path) {
    const auto& names = EnumNames<E>::kNames;
    if (j.is_string()) {
      for (std::size_t i = 0; i < names.size(); ++i)
        if (j.get<std::string>() == names[i]) {
          e = static_cast<E>(i);
          return;
        }
    } else if (j.is_number_integer() && j.get<long long>() >= 0 &&
               j.get<long long>() < static_cast<long long>(names.size())) {
      e = static_cast<E>(j.get<long long>());
      return;
    }
    ui_detail::BadEnum(path, j, names.data(), names.size());
  }
};

template <>
struct EnumNames<TextAnchor> {
  static constexpr std::array<const char*, 9> kNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                        "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                        "LowerLeft",  "LowerCenter",  "LowerRight"};
};

}  // namespace sw
