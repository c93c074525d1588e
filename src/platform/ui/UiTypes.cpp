/*
 * Rectangle arithmetic, alignment as per-axis fractions, and the error that lists the accepted
 * option names.
 */
#include "platform/ui/UiTypes.h"

#include <algorithm>

namespace sw {

Rect Rect::Intersect(const Rect& o) const {
  const Vec2 lo = glm::max(Min(), o.Min());
  // Keeps the size from going negative: spans 0..10 and 20..30 give lo 20 and hi 20, so width 0.
  const Vec2 hi = glm::max(lo, glm::min(Max(), o.Max()));
  return FromMinMax(lo, hi);
}

Vec2 Rect::Normalized(Vec2 p) const {
  return {width != 0 ? (p.x - x) / width : 0, height != 0 ? (p.y - y) / height : 0};
}

Vec2 AnchorFraction(TextAnchor a) {
  const int i = static_cast<int>(a);
  // Enumerators run row by row, three to a row: LowerCenter is 7, giving 0.5 across and 1 down.
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

namespace ui_detail {
void BadEnum(const std::string& path, const Json& j, const char* const* names, std::size_t count) {
  std::string list;
  for (std::size_t i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(names[i]);
  throw RecordError("'" + path + "' should be one of " + list + ", not " + j.dump());
}
}  // namespace ui_detail

}  // namespace sw
