/*
 * Ties SDL events, an optional input script and the widgets to the game's frame loop. The
 * constructor sets up the ImGui context and, given a window, its backends, then subscribes to
 * events and to the renderer's overlay pass, which leads to DrawOverlay. Script input enters in
 * BeforeFrame, and the screenshots it asks for are queued until AfterRender. Without working
 * backends, input and script still run but DrawOverlay returns at once.
 */
#include "platform/ui/UiRuntime.h"

#include <imgui.h>
#include <algorithm>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/NativeWindow.h"
#include "platform/render/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"

namespace sw {
namespace {

// Where a scene object of the active scene (moved by a world offset) shows through the main
// camera; nothing when it is missing, inactive or behind the camera.
std::optional<Vec2> ProjectedPositionOf(std::string_view path, Vec3 offset) {
  Scene& scene = Engine::Get().ActiveScene();
  const SceneObject* o = scene.Find(path);
  const Camera* camera = Camera::Main();
  if (!o || !o->ActiveInHierarchy() || !camera) return std::nullopt;
  const Vec3 p = camera->WorldToScreenPoint(o->GetTransform().Position() + offset);
  if (p.z <= 0) return std::nullopt;
  return Vec2(p.x, p.y);
}

}  // namespace

UiRuntime::UiRuntime(const std::string& inputScriptPath) {
  if (!inputScriptPath.empty()) {
    // Load can throw; nothing has been subscribed or started yet, so there is nothing to undo.
    script_ = std::make_unique<InputScript>(InputScript::Load(inputScriptPath));
    script_->SetTargetResolver([](std::string_view path) { return UiSystem::ScreenCentreOf(path); });
    script_->SetObjectResolver(&ProjectedPositionOf);
    script_->SetTextReader([](std::string_view path) -> std::optional<std::string> {
      const SceneObject* o = Engine::Get().ActiveScene().Find(path, true);
      const Text* text = o ? o->GetComponent<Text>() : nullptr;
      // No value means there is no such Text, which differs from a Text holding an empty string.
      if (!text) return std::nullopt;
      return text->text;
    });
    script_->SetScreenshotHook([this](const std::string& file) {
      if (Window::Current())
        pendingShots_.push_back(file);
      else
        Log::Warning("input script: no picture is drawn in this run (headless without --screenshot); " +
                     file + " is not written");
    });
  }
  // Makes the ImGui context that GetIO and both backends need.
  UiFont::Ensure();
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the game's cursor is the system's
  if (Window* w = Window::Current()) {
    backends_ =
        ImGui_ImplSDL2_InitForOpenGL(w->Native(), w->GlContext()) && ImGui_ImplOpenGL3_Init(w->GlslVersion());
    if (!backends_)
      Log::Error("UI: Dear ImGui's SDL2 or OpenGL3 backend did not start; widgets will not be drawn");
  }
  // A copy for the lambda to capture by value; backends_ does not change after this point.
  const bool backends = backends_;
  events_ = EventPump::Events().Subscribe([backends](const SDL_Event& e) {
    Input::Get().HandleSdlEvent(e);
    if (backends) ImGui_ImplSDL2_ProcessEvent(&e);
  });
  overlay_ = Renderer::Overlay().Subscribe([this](int width, int height) { DrawOverlay(width, height); });
}

UiRuntime::~UiRuntime() {
  // Unsubscribing comes first, so no event or overlay pass reaches a backend that has been shut
  // down. The ImGui context itself stays, as UiFont owns it.
  events_.Reset();
  overlay_.Reset();
  if (backends_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
}

void UiRuntime::BeforeFrame() {
  Input& input = Input::Get();
  input.SetScreenSize(Screen::Width(), Screen::Height());
  // The script steps before NewFrame so that its input counts among this frame's touches.
  if (script_) script_->Step(input);
  input.NewFrame(Time::UnscaledTime());
}

void UiRuntime::BeforeUndrawnFrame() {
  Input& input = Input::Get();
  input.SetScreenSize(Screen::Width(), Screen::Height());
  input.NewFrame(Time::UnscaledTime());
}

void UiRuntime::AfterRender() {
  for (const std::string& file : pendingShots_) {
    // Caught per file, so one failed picture does not stop the rest. The queue is then cleared
    // either way: a failed one is not tried again.
    try {
      Renderer::SaveScreenshot(file);
      Log::Info("input script: screenshot " + file);
    } catch (const std::exception& e) {
      Log::Error(std::string("input script: ") + e.what());
    }
  }
  pendingShots_.clear();
}

std::string UiRuntime::ScriptUnfinishedMessage() const {
  if (ScriptFinished()) return "";
  // ScriptFinished is true without a script, so script_ is set here. The step is capped at the
  // step count: 6 of 5 reads as 5, and an empty script caps at 1, not 0.
  return "script not finished at step " +
         std::to_string(std::min(script_->CurrentStep(), std::max<std::size_t>(script_->StepCount(), 1)));
}

std::vector<std::string> UiRuntime::ScriptFailures() const {
  return script_ ? script_->Failures() : std::vector<std::string>{};
}

void UiRuntime::DrawOverlay(int width, int height) {
  if (!backends_) return;
  UiSystem* ui = Engine::Get().ActiveScene().FindSystem<UiSystem>();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // Widgets work in drawable pixels, whatever the window's point size.
  ImGuiIO& io = ImGui::GetIO();
  // Replaces the size and scale the SDL2 backend has just set, so it must stay between that call
  // and ImGui::NewFrame.
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  const float dt = Time::UnscaledDeltaTime();
  // ImGui needs a time step above zero, but the game's can be 0; a sixtieth of a second stands in.
  io.DeltaTime = dt > 0 ? dt : 1.0f / 60;
  ImGui::NewFrame();
  if (ui) {
    UiPainter painter(*ImGui::GetBackgroundDrawList());
    ui->Draw(painter);
  }
  // Runs even when the scene has no UiSystem, because the frame opened by NewFrame has to be
  // closed.
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace sw
