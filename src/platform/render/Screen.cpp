/*
 * Keeps the screen's size and safe insets in step: stored insets are clamped against the current
 * size, and setting equal values leaves the version alone.
 */
#include "platform/render/Screen.h"

#include <algorithm>
#include <utility>

namespace sw {
namespace {

// Insets of one axis cut at most three quarters of it, each kept non-negative.
void ClampAxis(int& a, int& b, int size) {
  a = std::max(a, 0);
  b = std::max(b, 0);
  const int most = size * 3 / 4;
  if (a + b > most) {
    // Both insets shrink in proportion: 600 and 400 on a 1000 px axis become 450 and 300. The
    // second takes the remainder, so the sum is exactly `most` despite integer division.
    const int total = a + b;
    a = a * most / total;
    b = most - a;
  }
}

}  // namespace

bool TurnToLandscape(int& width, int& height, ScreenInsets& insets) {
  if (height <= width) return false;
  std::swap(width, height);
  insets = {insets.top, insets.right, insets.bottom, insets.left};
  return true;
}

void Screen::SetSize(int width, int height) {
  width = width > 0 ? width : 1;
  height = height > 0 ? height : 1;
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // The old insets may be too large for the new size, so they are clamped again.
  SetSafeInsets(insets_);
  ++version_;
}

void Screen::SetSafeInsets(ScreenInsets insets) {
  ClampAxis(insets.left, insets.right, width_);
  ClampAxis(insets.top, insets.bottom, height_);
  if (insets == insets_) return;
  insets_ = insets;
  ++version_;
}

float Screen::Dpi() {
  if (reportedDpi_ > 0) return reportedDpi_;
  const float shortSide = static_cast<float>(std::min(width_, height_));
  const float longSide = static_cast<float>(std::max(width_, height_));
  if (longSide >= 1.7f * shortSide) return shortSide / 2.7f;
  return 264;
}

}  // namespace sw
