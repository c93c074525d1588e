#pragma once
// The size of the game's screen in pixels: the window's drawable area, or the --size of a
// headless run. Screen positions everywhere in the game (touches, cameras, widgets) are pixels
// measured from the top-left corner, y growing downwards.
namespace sw {

class Screen {
 public:
  static int Width() { return width_; }
  static int Height() { return height_; }
  // Set by the window on opening and on every resize; by a headless run from --size.
  static void SetSize(int width, int height);
  // Drawable pixels per window point (2 on a high-DPI screen, 1 headless).
  static float PixelScale() { return pixelScale_; }
  static void SetPixelScale(float scale) { pixelScale_ = scale > 0 ? scale : 1; }

 private:
  inline static int width_ = 1280;
  inline static int height_ = 720;
  inline static float pixelScale_ = 1;
};

}  // namespace sw
