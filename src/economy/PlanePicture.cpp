#include "economy/PlanePicture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "economy/IconOptions.h"
#include "economy/WorkshopUi.h"
#include "plane/UtilsPersistence.h"
#include "plane/UtilsPlaneParts.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/mesh/Mesh.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkyAndGround.h"
#include "platform/render/Window.h"
#include "shared/PlaneRecords.h"
#include "shared/TextureFile.h"

namespace sw::PlanePicture {

namespace {
constexpr int kPictureLayer = 31;            // what is pictured is drawn alone on this layer for a moment
constexpr float kFieldOfView = 30;           // degrees: a long lens, so the side view looks flat
constexpr float kMargin = 1.02f;             // room around the bounding sphere
const Vec3 kViewDirection(0.55f, -0.4f, 1);  // the camera looks this way (+z: into the workshop)
const Vec3 kAside(0, -500, 0);               // where a part is put to be pictured, away from the workshop

// Draws the subtree of `root` alone from the side (looking along +z, as the workshop camera does).
std::optional<Texture> Capture(SceneObject& root) {
  if (!Window::Current()) return std::nullopt;
  // Every vertex of every mesh, in the world.
  std::vector<Vec3> points;
  for (const MeshRenderer* m : root.GetComponentsInChildren<MeshRenderer>()) {
    if (!m->mesh) continue;
    const Mat4& toWorld = m->GetTransform().LocalToWorldMatrix();
    for (const Vec3& p : m->mesh.Get()->positions) points.push_back(Vec3(toWorld * Vec4(p, 1)));
  }
  if (points.empty()) return std::nullopt;
  // A three-quarter view from the left, front and above, so that wings (which reach along z)
  // show their span. The vertices, seen along the view, give the size to frame and the depth in
  // front of their middle.
  const Quat rotation = glm::quatLookAtLH(glm::normalize(kViewDirection), Vec3(0, 1, 0));
  const Vec3 right = rotation * Vec3(1, 0, 0), up = rotation * Vec3(0, 1, 0),
             forward = rotation * Vec3(0, 0, 1);
  Vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
  for (const Vec3& p : points) {
    const Vec3 v(glm::dot(p, right), glm::dot(p, up), glm::dot(p, forward));
    low = glm::min(low, v);
    high = glm::max(high, v);
  }
  const Vec3 mid = (low + high) * 0.5f;
  const Vec3 centre = right * mid.x + up * mid.y + forward * mid.z;
  const float halfSide = std::max({0.05f, (high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f});
  const float depth = (high.z - low.z) * 0.5f;
  const float distance = halfSide * kMargin / std::tan(glm::radians(kFieldOfView * 0.5f)) + depth;
  Scene& scene = Engine::Get().ActiveScene();
  std::vector<std::pair<SceneObject*, int>> layers;
  root.VisitSubtree([&](SceneObject& o) {
    layers.emplace_back(&o, o.Layer());
    o.SetLayer(kPictureLayer);
    return true;
  });
  SceneObject* cameraObject = scene.CreateObject("PictureCamera");
  cameraObject->GetTransform().SetPositionAndRotation(centre - forward * distance, rotation);
  Camera* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = kFieldOfView;
  camera->nearClipPlane = std::max(0.01f, distance - depth * 1.5f - 0.1f);
  camera->farClipPlane = distance + depth * 1.5f + 0.1f;
  camera->clearFlags = CameraClear::SolidColor;
  camera->backgroundColor = Color(0, 0, 0, 0);
  camera->cullingMask = 1 << kPictureLayer;
  // The scene's ground is drawn by every camera whatever its layers: not in a picture.
  SkyAndGround* sky = SkyAndGround::Main(scene);
  const bool ground = sky && sky->showGround;
  if (sky) sky->showGround = false;
  std::optional<Texture> picture;
  try {
    picture = Renderer::Capture(scene, *camera, WorkshopUi::kIconSize, WorkshopUi::kIconSize);
  } catch (const std::exception& e) {
    Log::Warning(std::string("no picture drawn: ") + e.what());
  }
  if (sky) sky->showGround = ground;
  for (auto [object, layer] : layers) object->SetLayer(layer);
  scene.DestroyImmediate(cameraObject);
  return picture;
}
}  // namespace

std::shared_ptr<Texture> Draw(SceneObject* root) {
  if (!root) return nullptr;
  std::optional<Texture> picture = Capture(*root);
  return picture ? std::make_shared<Texture>(std::move(*picture)) : nullptr;
}

std::string Render(SceneObject* root, std::string_view planeName) {
  if (!root) return "";
  const std::optional<Texture> picture = Capture(*root);
  if (!picture) return "";
  std::string name = PlanePictureName(planeName);
  try {
    TexturePixels pixels;
    pixels.width = picture->Width();
    pixels.height = picture->Height();
    pixels.rgba.assign(picture->Data().begin(), picture->Data().end());
    WriteTextureFile(UtilsPersistence::SavedTexturesPath(), name, pixels);
  } catch (const std::exception& e) {
    Log::Warning("no picture of plane '" + std::string(planeName) + "': " + e.what());
    return "";
  }
  return name;
}

std::shared_ptr<Texture> PartIcon(const PlanePartData& part) {
  static std::map<std::string, std::shared_ptr<Texture>> drawn;  // by template, bundle and paint
  const std::string key = part.AssetBundleName + "/" + part.TemplateName + "/" +
                          part.PartPresentationData.TextureName + "/" + part.LocalScale.ToString();
  if (auto it = drawn.find(key); it != drawn.end() && it->second) return it->second;
  if (!Window::Current()) return nullptr;
  Scene& scene = Engine::Get().ActiveScene();
  SceneObject* object = nullptr;
  std::shared_ptr<Texture> texture;
  try {
    object =
        scene.Instantiate(UtilsPersistence::LoadPlanePartTemplate(part.TemplateName, part.AssetBundleName));
    object->GetTransform().SetPosition(kAside);
    UtilsPlaneParts::ApplyScaling(*object, UtilsPlaneParts::GetCurrentPlanePartScale(*object),
                                  part.LocalScale);
    if (!part.PartPresentationData.TextureName.empty()) UtilsPlaneParts::ApplyPaint(*object, part);
    if (std::optional<Texture> picture = Capture(*object))
      texture = std::make_shared<Texture>(std::move(*picture));
  } catch (const std::exception& e) {
    Log::Warning("no picture of part '" + part.TemplateName + "': " + e.what());
  }
  if (object) scene.DestroyImmediate(object);
  drawn[key] = texture;
  return texture;
}

}  // namespace sw::PlanePicture
