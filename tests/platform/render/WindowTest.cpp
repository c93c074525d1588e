// The window, its context and its events.
#include <SDL2/SDL.h>

#include "GlFixture.h"
#include "platform/core/Storage.h"
#include "platform/mesh/Mesh.h"
#include "platform/render/EventPump.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderError.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"

namespace sw {
namespace {

using WindowGl = GlTest;

TEST_F(WindowGl, OffscreenWindowHasA33CoreContextAndTheScreenSize) {
  EXPECT_TRUE(window_->IsOffscreen());
  EXPECT_EQ(window_->DrawableWidth(), 64);
  // Screen's size can be set apart from the window's, as the last test here does with SetSize;
  // after RefreshSize it must match the window again.
  window_->RefreshSize();
  EXPECT_EQ(Screen::Width(), 64);
  EXPECT_EQ(Screen::Height(), 64);
  GLint major = 0, minor = 0, profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  // Version 3.3 becomes 33 and 4.6 becomes 46, so a newer context than the one asked for passes as
  // well.
  EXPECT_GE(major * 10 + minor, 33);
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
  EXPECT_STREQ(window_->GlslVersion(), "#version 330 core");
  EXPECT_EQ(Window::Current(), window_.get());

  // The fixture's window is still alive here, so the constructor itself has to throw.
  WindowOptions second;
  second.offscreen = true;
  EXPECT_THROW(Window{second}, RenderError) << "one window at a time";
}

TEST_F(WindowGl, PumpHandsEventsToListenersAndQuitsOnClose) {
  std::vector<Uint32> seen;
  // The listener holds seen by reference. Since s is declared after seen, it is destroyed first.
  Subscription s = EventPump::Events().Subscribe([&](const SDL_Event& e) { seen.push_back(e.type); });
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  SDL_PushEvent(&user);
  EventPump::Pump();
  // The list is searched rather than compared whole, because the pump may also deliver events that
  // the window system queued by itself.
  EXPECT_NE(std::find(seen.begin(), seen.end(), Uint32(SDL_USEREVENT)), seen.end());
  EXPECT_FALSE(Engine::Get().QuitRequested());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EventPump::Pump();
  // Closing must reach the listeners as well as ask the engine to quit; the engine does not
  // swallow the event.
  EXPECT_EQ(seen.back(), Uint32(SDL_QUIT));
  EXPECT_TRUE(Engine::Get().QuitRequested());
}

TEST_F(WindowGl, ShadersAlsoCompileAsGlslEs) {
  // Desktop GL with ES 3 compatibility takes "#version 300 es" shaders as a phone would.
  bool es3 = false;
  // A core profile no longer gives the extensions as one string, so they are counted and read one
  // by one.
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i)
    if (std::string(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i))) ==
        "GL_ARB_ES3_compatibility")
      es3 = true;
  if (!es3) GTEST_SKIP() << "this GL has no ES 3 compatibility";
  for (const char* name : {"Lit", "Unlit", "Sky"}) {
    const auto vertex = Resources::LoadText("Shaders", std::string(name) + ".vert");
    const auto fragment = Resources::LoadText("Shaders", std::string(name) + ".frag");
    ASSERT_TRUE(vertex && fragment) << name;
    // SetEs is a global switch. The catch turns a compile error into a recorded failure without
    // leaving the loop, so the switch is always set back and the other shaders are still tried.
    gl::SetEs(true);
    try {
      ShaderProgram program(name, *vertex, *fragment);
    } catch (const RenderError& e) {
      ADD_FAILURE() << e.what();
    }
    gl::SetEs(false);
    EXPECT_NO_THROW(ShaderProgram(name, *vertex, *fragment)) << name << " as desktop GLSL";
  }
  // Both a source that does not compile and a name without a shader end in RenderError, not in an
  // empty program.
  EXPECT_THROW(ShaderProgram("Broken", "void main() { nope; }", "void main() {}"), RenderError);
  EXPECT_THROW(ShaderLibrary::Get("NoSuchShader"), RenderError);
}

TEST_F(WindowGl, ANewContextRemakesTheGpuCopies) {
  MeshRenderer* quad = scene().CreateObject("Quad")->AddComponent<MeshRenderer>();
  quad->SetMesh(MeshLibrary::Get("Quad"), "Quad");
  auto m = std::make_shared<Material>();
  m->shader = "Unlit";
  // With one texel and no lighting, the quad shows exactly this colour, so the frame can be
  // compared without tolerance.
  m->mainTexture = std::make_shared<Texture>(1, 1, Color32{0, 200, 0, 255});
  quad->SetSharedMaterial(m);
  Camera* c = SolidCamera({0, 0, 0, 1}, {0, 0, -0.45f}, 90);
  Screen::SetSize(16, 16);
  Renderer::Render(scene());
  EXPECT_EQ(Renderer::ReadFrame().GetPixel32(8, 8), (Color32{0, 200, 0, 255}));

  OpenWindow();  // the old context goes; mesh, texture and shaders live on in the CPU objects
  ASSERT_NE(window_, nullptr) << why_;
  // ReadFrame depends on an earlier Render in the same context; the frame drawn in the old one
  // must not be handed out.
  EXPECT_THROW(Renderer::ReadFrame(), RenderError) << "nothing drawn in the new context yet";
  Screen::SetSize(16, 16);
  Renderer::Render(scene());
  EXPECT_EQ(Renderer::ReadFrame().GetPixel32(8, 8), (Color32{0, 200, 0, 255}));

  // A mesh changed by code is uploaded again once told.
  auto mesh = std::make_shared<Mesh>(*MeshLibrary::Get("Quad"));
  quad->SetMesh(mesh, "Half quad");
  // The new mesh is a copy, so the library's Quad stays whole for others. Drawing it once before
  // the edit puts the full shape on the GPU, which gives MeshChanged something stale to replace.
  Renderer::Render(scene());
  // Pulling each positive x back to 0 flattens the right half to nothing. In the 16-pixel picture,
  // x = 12 then shows the black background while x = 3 is still green.
  for (Vec3& p : mesh->positions) p.x = std::min(p.x, 0.0f);  // only the left half is left
  quad->MeshChanged();
  Renderer::Render(scene());
  EXPECT_EQ(Renderer::ReadFrame().GetPixel32(12, 8), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(Renderer::ReadFrame().GetPixel32(3, 8), (Color32{0, 200, 0, 255}));
  (void)c;
}

}  // namespace
}  // namespace sw
