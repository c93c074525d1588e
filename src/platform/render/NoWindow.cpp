// The window system of a program that never opens a window (skywright-sim): the same functions as
// Window.cpp, EventPump.cpp and SdlInput.cpp, without SDL. A program links this file's library
// (sw_nowindow) instead of sw_window and so loads no window, display or sound-server libraries
// at start-up: for a headless tool that runs for a few milliseconds, loading them was most of
// its time.
//
// No window exists here: Current() is none, opening one fails with a RenderError, events never
// come, and text input only keeps its flag.
#include <string>

#include "platform/input/Input.h"
#include "platform/render/EventPump.h"
#include "platform/render/RenderError.h"
#include "platform/render/SystemLinks.h"
#include "platform/render/Window.h"

namespace sw {
namespace {
constexpr const char* kNoWindows = "this program is built without windows";
}  // namespace

Window::Window(const WindowOptions& options) {
  throw RenderError("Window '" + options.title + "': " + kNoWindows);
}
Window::~Window() = default;

bool SystemLinks::OpenWithSystem(const std::string&, std::string& why) {
  why = kNoWindows;
  return false;
}

Window* Window::Current() {
  return nullptr;
}

std::unique_ptr<Window> Window::TryOpenOffscreen(int, int, std::string* why) {
  if (why) *why = kNoWindows;
  return nullptr;
}

// A Window is never made here, so none of these is ever called on one.
int Window::Width() const {
  return 0;
}
int Window::Height() const {
  return 0;
}
int Window::DrawableWidth() const {
  return 0;
}
int Window::DrawableHeight() const {
  return 0;
}
void Window::RefreshSize() {}
void Window::SetTitle(const std::string&) {}
void Window::Present() {}
const char* Window::GlslVersion() const {
  return "";
}

Event<const SDL_Event&>& EventPump::Events() {
  static Event<const SDL_Event&> events;
  return events;
}

int EventPump::Pump() {
  return 0;
}

void Input::SetTextInputActive(bool active) {
  textInputActive_ = active;
}

void Input::HandleSdlEvent(const SDL_Event&) {}

}  // namespace sw
