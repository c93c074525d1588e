#pragma once
// Something the workshop can tint to tell the player about it: where a ghost part may attach,
// whether the ghost itself stands well, how damaged a part is. A tint is a colour multiplied into
// the look of the object; the texture (and so its paint) is never touched.
#include "platform/core/Math.h"

namespace sw {

class IHighlightable {
 public:
  virtual ~IHighlightable() = default;
  // Back to the untinted look.
  virtual void RemoveHighlighting() = 0;
  // Tints with `highlightColor` (red, green, blue, alpha in 0..1).
  virtual void Highlight(const Color& highlightColor) = 0;
};

}  // namespace sw
