/*
 * Lets the player paint the texture of one plane part, either on the part in the scene or on a
 * flat picture of the texture. SetObjectAsPaintTarget makes a working copy of the texture, and
 * both ways of painting end in PaintAtPixel, which writes into that copy. The part's material
 * changes to the copy at the first stroke or on saving, and until a save succeeds the original is
 * kept so that it can be put back. ResetModifiedObject ends the work on a target and runs before a
 * new one is taken, so at most one part is being painted.
 */
#include "workshop/TexturePainter.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "flight/ActivePlaneManager.h"
#include "plane/PartId.h"
#include "plane/PlanePart.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualAxes.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shared/ConfirmationDialog.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"
#include "shared/GuiHider.h"
#include "shared/TextureFile.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/UtilsInput.h"

namespace sw {

SW_REGISTER_COMPONENT(TexturePainter)

namespace {

// Nearest integer, halves to even (the rounding of the default floating-point mode).
int RoundHalfEven(float v) {
  return static_cast<int>(std::nearbyint(v));
}

// The part's plane root: the topmost part above it (the part itself for a root part).
SceneObject* PlaneRootOf(SceneObject& part) {
  // The walk goes on past objects without a PlanePart, so a plain object between two parts does
  // not end it, and a plain object above the topmost part is not taken as the root.
  SceneObject* root = &part;
  for (SceneObject* o = part.Parent(); o; o = o->Parent())
    if (o->GetComponent<PlanePart>()) root = o;
  return root;
}

MeshCollider* FirstMeshCollider(SceneObject& object) {
  return object.GetComponentInChildren<MeshCollider>(true);
}

MeshRenderer* FirstMeshRenderer(SceneObject& object) {
  return object.GetComponentInChildren<MeshRenderer>(true);
}

}  // namespace

void TexturePainter::Reflect(FieldVisitor& v) {
  v("panelHider", panelHider);
  v("drawingImage", drawingImage);
  v("saveButton", saveButton);
  v("cancelButton", cancelButton);
  v("colorPreview", colorPreview);
  v("rotationSpeed", rotationSpeed);
  v("paintColor", paintColor);
  v("brushWidth", brushWidth);
  v("brushWeight", brushWeight);
}

void TexturePainter::EnsurePaintLayer() {
  if (LayerMask::NameToLayer(GlobalNames::PaintablePartLayerName) < 0)
    Physics::SetLayerName(GlobalNames::PaintablePartLayer, std::string(GlobalNames::PaintablePartLayerName));
}

void TexturePainter::Awake() {
  // The layer needs its name before the next line, which builds the mask by looking that name up.
  EnsurePaintLayer();
  layerMask = LayerMask::GetMask({GlobalNames::PaintablePartLayerName});
}

void TexturePainter::Start() {
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.ActivePlaneChangedEvent,
         [this](SceneObject*, PlanePresentationData*, bool) { SetObjectAsPaintTarget(nullptr); });
  Listen(bus.TouchModeChangedEvent, &TexturePainter::OnTouchModeChanged);
  if (Button* b = cancelButton.Get()) Listen(b->onClick, [this] { ExitPaintMode(true); });
  // Painting ends only when the save succeeded; after a failure the target and its strokes stay,
  // so the player can try again or cancel.
  if (Button* b = saveButton.Get())
    Listen(b->onClick, [this] {
      if (SaveModifications()) ExitPaintMode(false);
    });
  // The listener above hears only later changes, so the buttons are set here from the mode already
  // in force.
  const bool painting = CurrentTouchMode::Instance().GetCurrentTouchMode() == TouchMode::Painting;
  for (const ObjectRef<Button>* b : {&saveButton, &cancelButton})
    if (Button* button = b->Get()) button->Object().SetActive(painting);
  ShowColor();
  ResetModifiedObject(true);
}

void TexturePainter::OnDestroy() {
  // Leaving the scene mid-painting keeps the old texture: nothing was saved.
  ResetModifiedObject(true);
}

void TexturePainter::SetBrushWeight(float weight) {
  // std::clamp would hand a NaN straight back, so values that are not finite are caught first;
  // infinity therefore gives 0, not 1.
  brushWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void TexturePainter::SetRed(float value) {
  paintColor = {value, paintColor.g, paintColor.b, 1};
  ShowColor();
}
void TexturePainter::SetGreen(float value) {
  paintColor = {paintColor.r, value, paintColor.b, 1};
  ShowColor();
}
void TexturePainter::SetBlue(float value) {
  paintColor = {paintColor.r, paintColor.g, value, 1};
  ShowColor();
}

void TexturePainter::ShowColor() {
  if (Image* preview = colorPreview.Get()) preview->color = paintColor;
}

void TexturePainter::ShowPanel(bool shown) {
  GuiHider* hider = panelHider.Get();
  if (!hider) return;
  if (shown) {
    hider->ShowCanvas();
    hider->GetTransform().SetAsLastSibling();
  } else {
    hider->HideCanvas();
  }
}

// Painting mode without a part counts as not painting. The reset comes before the new target is
// taken, so going from one part straight to another drops the unsaved strokes on the first.
void TexturePainter::OnTouchModeChanged(TouchMode mode, SceneObject* part) {
  const bool active = mode == TouchMode::Painting && part != nullptr;
  for (const ObjectRef<Button>* b : {&saveButton, &cancelButton})
    if (Button* button = b->Get()) button->Object().SetActive(active);
  ResetModifiedObject(true);
  if (!active) {
    ShowPanel(false);
    return;
  }
  ShowPanel(true);
  SetObjectAsPaintTarget(part);
}

void TexturePainter::SetObjectAsPaintTarget(SceneObject* objectToEdit) {
  ResetModifiedObject(true);
  if (!objectToEdit) return;
  // The earlier copy is only let go of, never destroyed: after a save it is the texture the part
  // wears, and the part keeps it alive for as long as it wears it.
  paintingTexture_.reset();
  // Needed again even after OnTouchModeChanged showed the panel, because the reset above has just
  // hidden it.
  ShowPanel(true);
  if (Image* image = drawingImage.Get()) image->SetEnabled(true);
  modifiedObject_ = Handle<SceneObject>(objectToEdit);
  SceneObject* root = PlaneRootOf(*objectToEdit);
  modifiedRoot_ = Handle<SceneObject>(root);
  // The paint stick turns the whole plane, so it is the root's rotation that is kept and later put
  // back.
  modifiedObjectRotation_ = root->GetTransform().Rotation();
  // PaintOnPartUnderFinger accepts only hits on a mesh collider; ResetModifiedObject switches this
  // one off again.
  if (MeshCollider* collider = FirstMeshCollider(*objectToEdit)) collider->SetEnabled(true);
  MeshRenderer* renderer = FirstMeshRenderer(*objectToEdit);
  // From here an early return leaves the target set but without a working copy: the plane can
  // still be turned, while painting and saving do nothing.
  if (!renderer) {
    Log::Warning("painting: the part '" + objectToEdit->Name() + "' has no mesh to paint");
    return;
  }
  renderer->GetMaterial();  // the renderer's own material: painting one part leaves its twins alone
  // Read after GetMaterial, so that it is this renderer's own material. PaintOnPartUnderFinger
  // compares against this pointer to tell the target from other parts.
  modifiedObjectMaterial_ = renderer->sharedMaterial;
  modifiedObjectOriginalTexture_ = modifiedObjectMaterial_->mainTexture;
  if (!modifiedObjectOriginalTexture_) {
    Log::Warning("painting: the part '" + objectToEdit->Name() + "' wears no texture to paint");
    return;
  }
  const Texture& original = *modifiedObjectOriginalTexture_;
  SceneObject* parent = renderer->Object().Parent();
  // Only a 256 by 256 texture under a stretched scaler is resampled. Once a copy has been saved at
  // another size, it no longer matches and is copied as it is the next time, so the stretch is not
  // applied twice.
  const bool scaleTexture = original.Width() == 256 && original.Height() == 256 && parent &&
                            parent->Name() == GlobalNames::MeshScalerName &&
                            parent->GetTransform().LocalScale() != Vec3(1, 1, 1);
  CopyTextureToSprite(original, parent, scaleTexture);
  if (Button* b = saveButton.Get()) b->interactable = true;
}

void TexturePainter::CopyTextureToSprite(const Texture& textureToCopy, SceneObject* scaledParent,
                                         bool scaleTexture) {
  // Strokes go into a copy of the pixels, so the original stays unchanged for ResetModifiedObject
  // to put back.
  auto copy = std::make_shared<Texture>(textureToCopy);
  if (scaleTexture && scaledParent) {
    const Vec3 s = scaledParent->GetTransform().LocalScale();
    // With a scale of (2, 1, 1), 256 by 256 becomes 512 by 256 if kMaxTextureSide allows it. The
    // lower bound of 1 keeps a tiny, zero or negative scale from giving an empty texture.
    const int w = std::clamp(RoundHalfEven(s.x * static_cast<float>(textureToCopy.Width())), 1,
                             static_cast<int>(kMaxTextureSide));
    const int h = std::clamp(RoundHalfEven(s.y * static_cast<float>(textureToCopy.Height())), 1,
                             static_cast<int>(kMaxTextureSide));
    copy->Resample(w, h);
  }
  paintingTexture_ = std::move(copy);
  copyShownOnPart_ = false;
  if (Image* image = drawingImage.Get()) image->SetTexture(paintingTexture_);
}

// Also called when there is no target; then it just hides the controls and clears the fields.
// paintingTexture_ is left set, so the other methods must test modifiedObject_ or
// modifiedObjectMaterial_ too before they paint or save.
void TexturePainter::ResetModifiedObject(bool restoreTexture) {
  if (Button* b = saveButton.Get()) b->interactable = false;
  ShowPanel(false);
  if (SceneObject* target = modifiedObject_.Get()) {
    if (restoreTexture && modifiedObjectMaterial_)
      modifiedObjectMaterial_->mainTexture = modifiedObjectOriginalTexture_;
    if (MeshCollider* collider = FirstMeshCollider(*target)) collider->SetEnabled(false);
  }
  // The plane turns back whether or not the texture is restored, so a saved part also returns to
  // its earlier pose.
  if (SceneObject* root = modifiedRoot_.Get()) root->GetTransform().SetRotation(modifiedObjectRotation_);
  modifiedObject_.Reset();
  modifiedRoot_.Reset();
  if (Image* image = drawingImage.Get()) {
    image->SetTexture(nullptr);
    image->SetEnabled(false);
  }
  modifiedObjectOriginalTexture_.reset();
  modifiedObjectMaterial_.reset();
  copyShownOnPart_ = false;
}

void TexturePainter::Update() {
  SceneObject* target = modifiedObject_.Get();
  if (SceneObject* root = modifiedRoot_.Get(); target && root) {
    // The paint stick turns the plane about the screen's axes: up and down tips it over its
    // wings, left and right spins it about the vertical.
    const float a = VirtualAxes::Get(kRotateYAxis), b = VirtualAxes::Get(kRotateXAxis);
    const Vec3 axis(a, -b, 0);
    const float length = glm::length(axis);
    // With the stick at rest the axis has no length, and dividing by it would spoil the rotation.
    // Otherwise the length sets the speed: (0.6, -0.8, 0) has length 1, so a rotationSpeed of 90
    // over a 0.02 s frame turns the plane by 1.8 degrees.
    if (length > 0) {
      const float angle = length * rotationSpeed * Time::DeltaTime();
      const Quat turn = glm::angleAxis(glm::radians(angle), axis / length);
      // The new turn stands on the left so that it acts about the world's axes; on the right it
      // would act about the plane's own, already turned ones.
      root->GetTransform().SetRotation(turn * root->GetTransform().Rotation());
    }
  }
  if (CurrentTouchMode::Instance().GetCurrentTouchMode() != TouchMode::Painting) return;
  // The turning above comes before these checks, so the stick works while no finger paints.
  if (!UtilsInput::IsDragging(1) || UtilsInput::IsTouchOverUIObject(0) || !target) return;
  PaintOnPartUnderFinger();
}

void TexturePainter::PaintOnPartUnderFinger() {
  Camera* camera = Camera::Main();
  SceneObject* target = modifiedObject_.Get();
  if (!camera || !target || !paintingTexture_ || !modifiedObjectMaterial_) return;
  const Vec3 origin = camera->GetTransform().Position();
  const Vec3 direction = UtilsInput::GetTouchWorldPosition(*camera, 0) - origin;
  RaycastHit hit;
  if (!Physics::Raycast(origin, direction, hit, kPaintRayLength, layerMask, QueryTriggerInteraction::Ignore))
    return;
  SceneObject* hitObject = hit.Object();
  const Collider* collider = hit.collider.Get();
  if (!hitObject || !collider || collider->Shape() != ColliderShape::Mesh) return;
  const MeshRenderer* renderer = hitObject->GetComponent<MeshRenderer>();
  // The ray reports a single hit, so another paintable part in front of the target stops the
  // stroke instead of letting it through.
  if (!renderer || !renderer->sharedMaterial || renderer->sharedMaterial != modifiedObjectMaterial_) return;
  if (!renderer->sharedMaterial->mainTexture) return;
  // The size is taken from the working copy, not from the texture on the material, which before
  // the first stroke is still the original and may be smaller. On a copy 512 wide, a coordinate of
  // 0.25 gives column 128.
  PaintAtPixel(RoundHalfEven(hit.textureCoord.x * static_cast<float>(paintingTexture_->Width())),
               RoundHalfEven(hit.textureCoord.y * static_cast<float>(paintingTexture_->Height())));
}

void TexturePainter::DraggingUpdate(const PointerEvent& e) {
  SceneObject* target = modifiedObject_.Get();
  const RectTransform* rect = GetComponent<RectTransform>();
  if (!target || !paintingTexture_ || !rect) return;
  const Vec3 scale = target->GetTransform().LocalScale();
  float fx = 1, fy = 1;
  // The coordinate along the part's shorter side is stretched by the ratio of the sides. For a
  // scale of (2, 1) fy is 2, so a pointer at (0.5, 0.25) on a 256 by 256 copy paints around pixel
  // (128, 128). A zero or negative scale leaves both factors at 1, which also avoids a division by
  // zero.
  if (scale.x > 0 && scale.y > 0) {
    if (scale.x >= scale.y) {
      fy = scale.x / scale.y;
    } else {
      fx = scale.y / scale.x;
    }
  }
  const Vec2 p = UtilsInput::GetNormalizedPointerPosition(*rect, e);
  PaintAtPixel(RoundHalfEven(fx * p.x * static_cast<float>(paintingTexture_->Width())),
               RoundHalfEven(fy * p.y * static_cast<float>(paintingTexture_->Height())));
}

void TexturePainter::PaintAtPixel(int x, int y) {
  if (!paintingTexture_ || !modifiedObjectMaterial_) return;
  // brushWidth is half the side of the square: around (100, 50) with a brushWidth of 4 it starts
  // at (96, 46) and is 8 pixels wide and high.
  lastStroke_ = Utils::PaintSquare(*paintingTexture_, x - brushWidth, y - brushWidth, 2 * brushWidth,
                                   2 * brushWidth, paintColor, brushWeight);
  ShowPaintOnTarget();
}

void TexturePainter::ShowPaintOnTarget() {
  // One swap is enough, since later strokes change the same texture object the material already
  // holds.
  if (copyShownOnPart_ || !modifiedObjectMaterial_) return;
  modifiedObjectMaterial_->mainTexture = paintingTexture_;
  copyShownOnPart_ = true;
}

bool TexturePainter::SaveModifications() {
  SceneObject* target = modifiedObject_.Get();
  if (!target || !paintingTexture_) return false;
  PlanePart* part = target->GetComponent<PlanePart>();
  if (!part) return false;
  const std::string name = NewPartID();
  TexturePixels pixels;
  pixels.width = paintingTexture_->Width();
  pixels.height = paintingTexture_->Height();
  pixels.rgba.assign(paintingTexture_->Data().begin(), paintingTexture_->Data().end());
  try {
    // The file first: the part names only a texture that is whole on disk.
    WriteTextureFile(UtilsPersistence::SavedTexturesPath(), name, pixels);
  } catch (const std::exception& e) {
    Log::Error(std::string("painting: ") + e.what());
    if (ConfirmationDialog* dialog = ConfirmationDialog::Instance())
      dialog->ShowDialog(std::string(kSaveFailed) + e.what(), [] {});
    return false;
  }
  // Reached only after the file was written; a failed write leaves the part's record as it was.
  PartPresentationData& presentation = part->data.PartPresentationData;
  presentation.TextureName = name;
  presentation.TextureWidth = pixels.width;
  presentation.TextureHeight = pixels.height;
  presentation.TextureBpp = static_cast<int>(kTextureBpp);
  paintingTexture_->SetName(name);
  // Covers a save without a single stroke, where the part still wears the original although its
  // record now names the copy.
  ShowPaintOnTarget();
  // Set before the event goes out, so that a later reset that restores the texture gives back the
  // painted one.
  modifiedObjectOriginalTexture_ = paintingTexture_;  // what the part wears from now on
  EventAggregator::Instance().PartPaintedEvent.Invoke(target);
  return true;
}

void TexturePainter::ExitPaintMode(bool restoreTexture) {
  // The target is let go of before the mode changes, so the restoring reset in OnTouchModeChanged
  // then finds nothing to put back.
  ResetModifiedObject(restoreTexture);
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);
}

}  // namespace sw
