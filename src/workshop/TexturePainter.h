#pragma once
// Painting a part. The paint button of a selected part switches the touch mode to Painting with
// that part; the painter then takes a writable copy of the part's texture, shows it flat on the
// drawing panel and paints square brush strokes into it, where one finger drags across the part
// itself (the touch ray hits the part's mesh collider, on the "PaintablePart" layer, and the hit's
// texture coordinate names the pixel) or across the flat panel. The "PaintRotateY" and
// "PaintRotateX" axes (the paint stick) turn the plane so every side can be reached.
//
// Save writes the copy as a new texture file (Textures/<fresh identifier>, raw RGBA) and only
// when that write succeeded names it, with its size, in the part's data and announces the
// painting on PartPaintedEvent (the bill counts it as a change). Cancel, any other touch-mode
// change, an active-plane change and leaving the scene put the old texture back and write
// nothing. The plane's root gets back the rotation it had whenever painting ends.
//
// A 256 × 256 texture on a part whose MeshScaler is scaled is painted on a copy stretched by the
// scale (so the brush stays square on the part), and the saved file has the stretched size.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Layers.h"
#include "platform/ui/PointerEvents.h"
#include "shared/TouchMode.h"
#include "workshop/PaintSquare.h"

namespace sw {

class Button;
class GuiHider;
class Image;
struct Material;
class RectTransform;
class SceneObject;
class Texture;

class TexturePainter : public Component, public IPointerDownHandler, public IDragHandler {
 public:
  SW_COMPONENT(TexturePainter)

  static constexpr float kPaintRayLength = 40;  // world units from the camera
  static constexpr const char* kRotateYAxis = "PaintRotateY";
  static constexpr const char* kRotateXAxis = "PaintRotateX";
  static constexpr const char* kSaveFailed = "The painting could not be saved: ";

  ObjectRef<GuiHider> panelHider;  // the paint panel
  ObjectRef<Image> drawingImage;   // shows the writable copy flat
  ObjectRef<Button> saveButton, cancelButton;
  ObjectRef<Image> colorPreview;  // shows the paint colour
  float rotationSpeed = 50;       // degrees per second per unit of stick deflection
  Color paintColor{0, 0, 0, 1};   // brush colour
  int brushWidth = 1;             // half the side of the brush square, pixels
  float brushWeight = 0;          // blend factor 0 … 1
  LayerMask layerMask;            // set in Awake: the "PaintablePart" layer

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- brush ----
  void SetBrushWidth(int width) { brushWidth = width; }
  void SetBrushWeight(float weight);  // clamped to [0, 1]
  void SetRed(float value);           // each 0 … 1; alpha becomes 1; the preview follows
  void SetGreen(float value);
  void SetBlue(float value);

  // ---- painting ----
  void OnTouchModeChanged(TouchMode mode, SceneObject* part);
  // Makes `objectToEdit` the paint target (none: no target). Any earlier target is restored first.
  void SetObjectAsPaintTarget(SceneObject* objectToEdit);
  // One stroke at the copy's pixel (x, y), the brush centred there.
  void PaintAtPixel(int x, int y);
  // A drag over the drawing panel: the stroke at the pointer's place in the flat picture.
  void DraggingUpdate(const PointerEvent& e);
  void OnPointerDown(const PointerEvent& e) override { DraggingUpdate(e); }
  void OnDrag(const PointerEvent& e) override { DraggingUpdate(e); }
  // Writes the copy and names it in the part's data. False (the part unchanged, the player told)
  // when the file could not be written.
  bool SaveModifications();
  void ResetModifiedObject(bool restoreTexture);
  void ExitPaintMode(bool restoreTexture);

  // ---- state, for the panel and tests ----
  SceneObject* Target() const { return modifiedObject_.Get(); }
  const std::shared_ptr<Texture>& PaintingTexture() const { return paintingTexture_; }
  const ModifiedPixels& LastStroke() const { return lastStroke_; }

  // Names the paint layer when the game has not yet (every scene and test starts from here).
  static void EnsurePaintLayer();

 private:
  void CopyTextureToSprite(const Texture& textureToCopy, SceneObject* scaledParent, bool scaleTexture);
  void PaintOnPartUnderFinger();
  void ShowPaintOnTarget();
  void ShowPanel(bool shown);
  void ShowColor();

  Handle<SceneObject> modifiedObject_;
  Handle<SceneObject> modifiedRoot_;
  std::shared_ptr<Texture> modifiedObjectOriginalTexture_;
  std::shared_ptr<Material> modifiedObjectMaterial_;
  Quat modifiedObjectRotation_{1, 0, 0, 0};
  std::shared_ptr<Texture> paintingTexture_;  // the writable copy
  bool copyShownOnPart_ = false;
  ModifiedPixels lastStroke_;
};

}  // namespace sw
