#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/render/Gl.h"
#include "platform/render/RenderError.h"
#include "platform/render/Screen.h"
#include "platform/render/SystemLinks.h"

namespace sw {
namespace {
Window* g_current = nullptr;

std::string SdlError(const char* what) {
  return std::string(what) + ": " + SDL_GetError();
}
}  // namespace

bool SystemLinks::OpenWithSystem(const std::string& address, std::string& why) {
  if (SDL_OpenURL(address.c_str()) == 0) return true;
  why = SDL_GetError();
  return false;
}

Window::Window(const WindowOptions& options) : offscreen_(options.offscreen) {
  if (g_current) throw RenderError("Window '" + options.title + "': a window is already open");
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw RenderError(SdlError("Window: no video driver"));

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  // The game holds landscape: a phone keeps it so however it is turned.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (!window_) {
    const std::string why = SdlError("Window: cannot create the window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw RenderError(why);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    const std::string why = SdlError("Window: cannot create an OpenGL 3.3 core context");
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw RenderError(why);
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  gl::SetEs(version && std::string(version).find("OpenGL ES") != std::string::npos);
  gl::BeginContext();
  g_current = this;
  RefreshSize();
}

Window::~Window() {
  gl::EndContext();
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (g_current == this) g_current = nullptr;
}

Window* Window::Current() {
  return g_current;
}

std::unique_ptr<Window> Window::TryOpenOffscreen(int width, int height, std::string* why) {
  try {
    WindowOptions o;
    o.title = "Skywright (offscreen)";
    o.width = width;
    o.height = height;
    o.offscreen = true;
    o.resizable = false;
    return std::make_unique<Window>(o);
  } catch (const RenderError& e) {
    if (why) *why = e.what();
    return nullptr;
  }
}

int Window::Width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}
int Window::Height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}
int Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}
int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::RefreshSize() {
  const int dw = DrawableWidth(), dh = DrawableHeight();
  const int w = Width();
  Screen::SetSize(dw, dh);
  const float pixelScale = w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
  Screen::SetPixelScale(pixelScale);
  const int display = SDL_GetWindowDisplayIndex(window_);
  float ddpi = 0;
  if (!offscreen_ && display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0)
    Screen::SetReportedDpi(ddpi * pixelScale);
  // The safe area: the part of the window inside the display's usable bounds (clear of system
  // bars; on a phone also of the notch).
  SDL_Rect usable;
  if (!offscreen_ && !Screen::SafeInsetsFixed() && display >= 0 &&
      SDL_GetDisplayUsableBounds(display, &usable) == 0) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    const int h = Height();
    auto px = [pixelScale](int points) { return static_cast<int>(static_cast<float>(points) * pixelScale); };
    ScreenInsets in;
    in.left = px(std::max(0, usable.x - x));
    in.top = px(std::max(0, usable.y - y));
    in.right = px(std::max(0, (x + w) - (usable.x + usable.w)));
    in.bottom = px(std::max(0, (y + h) - (usable.y + usable.h)));
    Screen::SetSafeInsets(in);
  }
}

void Window::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void Window::Present() {
  SDL_GL_SwapWindow(window_);
}

const char* Window::GlslVersion() const {
  return gl::IsEs() ? "#version 300 es" : "#version 330 core";
}

}  // namespace sw
