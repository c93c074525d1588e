#pragma once
// The balance of the plane on the bench, drawn over it while the player builds: a ring at the
// centre of mass, a ring with an arrow at the centre of lift, a line along each thruster's push,
// and a short text ("balanced, margin +12%"). A toggle switches it all on and off. The figures
// come from PlaneBalance, the same computation skywright-sim inspect prints, and are taken again
// every frame the markers show, so a part placed, moved, scaled or sold moves them that frame.
//
// The lines lie between the plane and the camera (each point pulled towards the eye), so the
// parts never hide them. They are objects of their own at the top of the scene, made when first
// needed and removed with this component.
#include <string>
#include <vector>

#include "flight/PlaneBalance.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace sw {

class LineRenderer;
class Text;
class Toggle;

class BalanceMarkers : public Component {
 public:
  SW_COMPONENT(BalanceMarkers)

  ObjectRef<Toggle> toggle;             // on: the markers show
  ObjectRef<Text> summaryText;          // the verdict and the margin
  ObjectRef<SceneObject> summaryPanel;  // shown with the markers (none: the text's object)
  float ringRadius = 0.07f;             // world units
  float lineWidth = 0.02f;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Takes the balance of the plane under `root` and lays the markers out for an eye at `eye`
  // (none: hides them).
  void Refresh(SceneObject* root, const Vec3& eye);
  void Hide();
  bool Showing() const { return showing_; }
  const PlaneBalance& Balance() const { return balance_; }

 private:
  LineRenderer& Line(std::size_t index);
  void Ring(std::size_t index, const Vec3& centre, float radius, const Color& color, const Vec3& eye);
  void Segment(std::size_t index, const Vec3& from, const Vec3& to, const Color& color, const Vec3& eye,
               float endWidthFactor);
  SceneObject* SummaryObject() const;
  void SetSummary(const std::string& text, const Color& color);

  std::vector<BalancePart> parts_;
  PlaneBalance balance_;
  std::vector<Handle<LineRenderer>> lines_;
  std::size_t used_ = 0;
  bool showing_ = false;
};

}  // namespace sw
