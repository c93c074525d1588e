// SDL events into the input queue: fingers, the mouse as a finger, the mirror keys, typed text.
#include <SDL2/SDL.h>

#include "platform/input/Input.h"

namespace sw {
namespace {

// The window an event belongs to, or nullptr (no video system, tests).
SDL_Window* WindowOf(Uint32 windowId) {
  // The check comes first because the GL and window queries below need the video system.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  // An id of 0, or one that names no window, falls through to the window whose GL context is
  // current.
  if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) return w;
  return SDL_GL_GetCurrentWindow();
}

// Drawable pixels per window point; refreshes the input's screen size from the window.
float PixelScaleOf(SDL_Window* window, Input& input) {
  if (!window) return 1;
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  // Leaves here before SetScreenSize, so a window without a drawable area keeps the last good
  // screen size.
  if (dw <= 0 || dh <= 0) return 1;
  input.SetScreenSize(dw, dh);
  // A window 800 points wide with 1600 drawable pixels gives 2. The width's ratio serves both
  // axes.
  return w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
}

// Which of the mirror keys are held, as bits.
int MirrorKeyBit(SDL_Keycode key) {
  // One bit per key, so that with both Ctrl keys down (3), letting go of the left one leaves 2 and
  // the mirror stays on.
  switch (key) {
    case SDLK_LCTRL:
      return 1;
    case SDLK_RCTRL:
      return 2;
    case SDLK_LALT:
      return 4;
    case SDLK_RALT:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

void Input::SetTextInputActive(bool active) {
  // Stored before the video check, so the flag is right even when SDL has no keyboard to start.
  textInputActive_ = active;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (active)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void Input::HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of the mouse
      // Called for its side effect: finger positions are fractions of the window, so screenSize_
      // has to be current before the next line. At a width of 1280, x = 0.5 becomes 640.
      PixelScaleOf(WindowOf(e.tfinger.windowID), *this);
      const Vec2 p(e.tfinger.x * screenSize_.x, e.tfinger.y * screenSize_.y);
      const std::int64_t id = e.tfinger.fingerId;
      if (e.type == SDL_FINGERDOWN)
        FingerDown(id, p);
      else if (e.type == SDL_FINGERMOTION)
        FingerMove(id, p);
      else
        FingerUp(id, p);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL can also send a touch as a mouse click. The finger events have handled that touch, so
      // taking both would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      const float s = PixelScaleOf(WindowOf(e.button.windowID), *this);
      const Vec2 p(static_cast<float>(e.button.x) * s, static_cast<float>(e.button.y) * s);
      if (e.type == SDL_MOUSEBUTTONDOWN)
        MouseDown(p);
      else
        MouseUp(p);
      return;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      const float s = PixelScaleOf(WindowOf(e.motion.windowID), *this);
      MouseMove(Vec2(static_cast<float>(e.motion.x) * s, static_cast<float>(e.motion.y) * s));
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (const int bit = MirrorKeyBit(e.key.keysym.sym)) {
        // Key repeat brings no change of state, and returning here also keeps it away from the
        // editing keys below.
        if (e.key.repeat) return;
        if (e.type == SDL_KEYDOWN)
          heldMirrorKeys_ |= bit;
        else
          heldMirrorKeys_ &= ~bit;
        MirrorKey(heldMirrorKeys_ != 0);
        return;
      }
      // From here on only presses count; a release matters just for the mirror keys above.
      if (e.type != SDL_KEYDOWN) return;
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
          PressKey(Key::Backspace);
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          PressKey(Key::Return);
          break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back button
          PressKey(Key::Escape);
          break;
        case SDLK_z:
          // Ctrl or Cmd with Z undoes, and Shift added redoes. A plain z does nothing here, as its
          // letter arrives through SDL_TEXTINPUT.
          if (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI))
            PressKey((e.key.keysym.mod & KMOD_SHIFT) ? Key::Redo : Key::Undo);
          break;
        case SDLK_y:
          if (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) PressKey(Key::Redo);
          break;
        default:
          break;
      }
      return;
    }
    case SDL_TEXTINPUT:
      TypeText(e.text.text);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The release will never come: take the mouse fingers away.
        if (mouseDown_) {
          mouseDown_ = false;
          FingerCancel(kMouseFinger);
          if (mirrorActive_) FingerCancel(kMirrorFinger);
          mirrorActive_ = false;
        }
        // Key releases go to another window once focus is lost, so bits left set would keep the
        // mirror on after the return.
        heldMirrorKeys_ = 0;
        mirrorKeyHeld_ = false;
      }
      return;
    default:
      return;
  }
}

}  // namespace sw
