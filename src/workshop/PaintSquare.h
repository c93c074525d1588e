#pragma once
// Brush strokes: a square block of a texture blended towards the paint colour.
//
// The block starts at (xPos, yPos) and is width × height pixels. It is clipped the way the painter
// has always clipped it: the start is first moved inside the texture (a square left of or below
// the texture starts at the edge with its full size), then the far edges are cut at the
// texture's width and height. A block wholly outside paints nothing (zero width or height).
//
// Each pixel of the block becomes, per red, green and blue channel,
//   new = old × (1 − w) + paint × w,   w = weight clamped to [0, 1],
// worked in floats on the 0 … 1 scale and rounded to the nearest byte; alpha keeps its old value.
#include <vector>

#include "platform/core/Math.h"

namespace sw {

class Texture;

// What one stroke changed: the block after clipping and the colours it held before, column by
// column (x ascending), each column in increasing y.
struct ModifiedPixels {
  int XStart = 0;
  int YStart = 0;
  int BlockWidth = 0;
  int BlockHeight = 0;
  std::vector<Color> OldColors;
  bool operator==(const ModifiedPixels&) const = default;
};

class Utils {
 public:
  Utils() = delete;

  // The stroke on the brush block only: the block's pixels are blended in place and only the
  // block's rectangle is marked for upload (Texture::ApplyRegion).
  static ModifiedPixels PaintSquare(Texture& texture, int xPos, int yPos, int width, int height,
                                    const Color& colorToPaint, float weight);
  // The same stroke the long way: every pixel of the texture is read as a float colour, the block
  // blended, every pixel written back and the whole texture marked for upload. Kept beside the
  // block path to show the two give the same bytes and to measure what the block path saves.
  static ModifiedPixels PaintSquareWholeTexture(Texture& texture, int xPos, int yPos, int width, int height,
                                                const Color& colorToPaint, float weight);
};

}  // namespace sw
