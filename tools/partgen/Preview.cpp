/*
 * Draws one built-in plane to a PNG with no visible window. RenderPlanePicture opens an offscreen
 * window, points the persistent folder at a scratch directory, loads the preview scene, builds the
 * plane from its records and aims the camera at the middle of its bounds. It then runs a few
 * frames, captures the view and resets the scene. The engine and the persistent folder are shared
 * by the whole process, so two calls must not overlap.
 */
#include "Preview.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "Content.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SkyAndGround.h"
#include "platform/render/Window.h"
#include "shared/TextureFile.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw::partgen {

namespace {

constexpr const char* kPreviewScene = "PartPreview";
constexpr float kPlaneHeight = 1.6f;  // world units above the ground where the plane is shown

// A persistent folder of its own for the run, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    path_ = (std::filesystem::temp_directory_path() / ("skywright-partgen-" + std::to_string(::getpid())))
                .string();
    // A folder left by an earlier process that had the same id is cleared first, so its files
    // cannot mix with this run's.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // The error_code overload reports failure instead of throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

void RenderPlanePicture(const PlaneDesign& plane, const PartIndex& parts, const PreviewShot& shot,
                        const std::string& path) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string why;
  std::unique_ptr<Window> window = Window::TryOpenOffscreen(shot.width, shot.height, &why);
  if (!window) throw std::runtime_error("no GL context for drawing: " + why);

  ScratchFolder scratch;
  // Set before the default files are created, so that they land in the scratch folder.
  PersistentDirectory::Set(scratch.Path());
  FirstTimeLaunchSequence::CreateDefaultJsonFilesInPersistentPath();  // the paint textures

  Engine& engine = Engine::Get();
  engine.SetFixedStepMode(true);
  engine.LoadSceneNow(kPreviewScene);
  Scene& scene = engine.ActiveScene();
  if (SkyAndGround* sky = SkyAndGround::Main(scene)) sky->showGround = shot.ground;

  const PlaneTreeJsonFormat records = BuildPlane(plane, parts, IconName(plane));
  SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(records, plane.name);
  root->GetTransform().SetPosition(Vec3(0, kPlaneHeight, 0));

  // The camera looks at the middle of the plane from in front of its left side (the side the
  // game's camera sees), a little from above.
  Camera* camera = Camera::Main(scene);
  if (!camera) throw std::runtime_error(std::string("the scene ") + kPreviewScene + " has no camera");
  // Starts inside out, so the first renderer's bounds replace both corners.
  Bounds box{Vec3(1e9f), Vec3(-1e9f)};
  for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
    const Bounds b = r->WorldBounds();
    box.min = glm::min(box.min, b.min);
    box.max = glm::max(box.max, b.max);
  }
  const Vec3 center = box.Center();
  const float distance =
      shot.distance > 0 ? shot.distance : 1.15f * records.PlanePresentationData.DisplayCameraDistance;
  const float yaw = shot.yaw * kDegToRad, pitch = shot.pitch * kDegToRad;
  // A unit vector from the plane to the camera. Yaw 0 and pitch 0 give (0, 0, -1); yaw 38 and
  // pitch 16 give about (0.59, 0.28, -0.76), which is round towards the nose and above.
  const Vec3 toCamera(std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch));
  Transform& view = camera->Object().GetTransform();
  view.SetPosition(center + toCamera * distance);
  // Pitch must stay clear of ±90 degrees, where the view direction is parallel to the up vector.
  view.SetRotation(glm::quatLookAtLH(-toCamera, Vec3(0, 1, 0)));

  for (int i = 0; i < 3; ++i) engine.Frame(0);  // every part wakes and starts
  Screen::SetSize(shot.width, shot.height);
  const Texture picture = Renderer::Capture(scene, *camera, shot.width, shot.height);
  picture.SavePng(path);

  engine.ResetScene();
  PersistentDirectory::Set("");
}

}  // namespace sw::partgen
