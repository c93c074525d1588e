#pragma once
// The game's one window and its OpenGL 3.3 core context.
//
// A window on the desktop, or an offscreen one (SDL's "offscreen" video driver: EGL on Mesa's
// software renderer, no display needed) for headless runs that still draw, such as screenshots
// and rendering tests. A headless run that draws nothing opens no window at all.
//
// At most one window is open at a time; closing it (destroying the object) ends its GL context,
// and GPU copies of meshes and textures are then made again for the next context.
#include <memory>
#include <string>

struct SDL_Window;

namespace sw {

struct WindowOptions {
  std::string title = "Skywright";
  int width = 1280;  // points; a phone held landscape
  int height = 720;
  bool offscreen = false;  // SDL's offscreen driver: no display, same GL
  bool resizable = true;
  bool vsync = true;
};

class Window {
 public:
  // Opens the window and makes its context current. Throws RenderError with SDL's reason when no
  // window or no 3.3 context can be had, or when a window is already open.
  explicit Window(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The open window, or nullptr.
  static Window* Current();
  // Tries an offscreen window (tests, tools); nullptr with the reason in `why` when GL cannot be
  // had on this machine.
  static std::unique_ptr<Window> TryOpenOffscreen(int width, int height, std::string* why = nullptr);

  // Size in window points and in drawable pixels (larger on high-DPI screens).
  int Width() const;
  int Height() const;
  int DrawableWidth() const;
  int DrawableHeight() const;
  bool IsOffscreen() const { return offscreen_; }

  // Re-reads the sizes after a resize and passes them to Screen (the event pump calls this).
  void RefreshSize();
  void SetTitle(const std::string& title);
  // Shows the drawn frame (swaps buffers).
  void Present();

  // For the platform's UI and input modules only: the SDL window and the GL context.
  SDL_Window* Native() const { return window_; }
  void* GlContext() const { return context_; }
  // The GLSL version line this context compiles: "#version 330 core" or "#version 300 es".
  const char* GlslVersion() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
};

}  // namespace sw
