#pragma once
// The size of the game's screen in pixels: the window's drawable area, or the --size of a
// headless run. Screen positions everywhere in the game (touches, cameras, widgets) are pixels
// measured from the top-left corner, y growing downwards.
//
// The safe area is the part of the screen clear of notches, rounded corners and system bars:
// buttons keep inside it, backgrounds still fill the whole screen. It comes from the display's
// usable bounds where the platform gives them, or from --safe-area L,T,R,B (insets in pixels) to
// try a notched phone on a desktop.
//
// The game holds landscape. A portrait screen is turned: on a phone the system keeps the game
// landscape (the window asks for landscape orientations only); a portrait --size of a headless
// run or a desktop window opens turned, as the player who turns the phone sees it.
#include <cstdint>

namespace sw {

struct ScreenInsets {
  int left = 0, top = 0, right = 0, bottom = 0;  // px cut off each edge
  bool operator==(const ScreenInsets&) const = default;
};

// A portrait size turned to landscape as a phone held landscape shows it (its top to the left),
// with the insets turned alike; a landscape size is left as it is. True when it turned.
bool TurnToLandscape(int& width, int& height, ScreenInsets& insets);

class Screen {
 public:
  static int Width() { return width_; }
  static int Height() { return height_; }
  // Set by the window on opening and on every resize; by a headless run from --size.
  static void SetSize(int width, int height);
  // Drawable pixels per window point (2 on a high-DPI screen, 1 headless).
  static float PixelScale() { return pixelScale_; }
  static void SetPixelScale(float scale) { pixelScale_ = scale > 0 ? scale : 1; }

  // The insets of the safe area (clamped so that at least a quarter of each axis stays).
  static ScreenInsets SafeInsets() { return insets_; }
  static void SetSafeInsets(ScreenInsets insets);
  // --safe-area: the given insets hold, whatever the display says.
  static void FixSafeInsets(ScreenInsets insets) {
    safeFixed_ = true;
    SetSafeInsets(insets);
  }
  static bool SafeInsetsFixed() { return safeFixed_; }
  // The safe area: x, y, width, height in pixels.
  static int SafeX() { return insets_.left; }
  static int SafeY() { return insets_.top; }
  static int SafeWidth() { return width_ - insets_.left - insets_.right; }
  static int SafeHeight() { return height_ - insets_.top - insets_.bottom; }

  // The display's density in pixels per inch, 0 when the platform does not say.
  static float ReportedDpi() { return reportedDpi_; }
  static void SetReportedDpi(float dpi) { reportedDpi_ = dpi > 0 ? dpi : 0; }
  // The density the size rules use: the reported one, else a guess from the screen's shape. A
  // phone-shaped screen (long side at least 1.7 × the short one) is taken as a phone about
  // 2.7 in (68.6 mm) across its short side, which gives the usual 400 dpi at 1080 px; other
  // shapes as a tablet at 264 dpi.
  static float Dpi();
  // Pixels of `mm` millimetres at Dpi(); a finger needs 7 mm.
  static float MillimetresToPixels(float mm) { return mm * Dpi() / 25.4f; }

  // Counts every change of size, pixel scale or safe area (layout redone only when it moves).
  static std::uint64_t Version() { return version_; }

 private:
  inline static int width_ = 1280;
  inline static int height_ = 720;
  inline static float pixelScale_ = 1;
  inline static ScreenInsets insets_{};
  inline static float reportedDpi_ = 0;
  inline static bool safeFixed_ = false;
  inline static std::uint64_t version_ = 1;
};

}  // namespace sw
