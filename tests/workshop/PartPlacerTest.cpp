// Placing parts through ghosts: fresh identifiers, the events, moving and putting back, scaling,
// and the one- and two-finger gestures.
#include <gtest/gtest.h>

#include <cmath>

#include "WorkshopTestSupport.h"
#include "plane/LiftPart.h"
#include "plane/PartId.h"
#include "plane/StructuralPart.h"
#include "plane/UtilsPlaneParts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "workshop/IPartCreationControl.h"
#include "workshop/UtilsInput.h"

namespace sw::test {
namespace {

// Builds ghosts through a PartPlacer in the workshop's scene, then places, cancels, scales or
// drags them and checks the transform tree, the part data and the events that come out. A ghost is
// made, frames pass so that its control can look for something to attach to, and then it is
// placed. Handing a placed part to SetTouchMode with PartPlacing turns it back into the ghost. The
// gesture tests take the same route but move the ghost with touches given in screen points, so
// they also need a camera.
constexpr float kOnTopOfBody = 0.085f;  // a PaperWing resting on a PaperBody at the origin

class PartPlacerTest : public WorkshopFixture {
 protected:
  // A placer with its widgets: place and cancel buttons, the slider panel and three sliders
  // (0.25 … 3), on a canvas along the bottom of the screen.
  PartPlacer& MakePlacerWithWidgets() {
    SceneObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    // With both anchors at (0, 0) the position counts in screen points from the parent's corner
    // and sizeDelta is the whole size, so a test can touch a widget by using the numbers given
    // here.
    const auto widget = [&](const char* name, Transform* parent, Vec2 at, Vec2 size) {
      SceneObject* o = scene().CreateObject(name, parent);
      auto* r = o->AddComponent<RectTransform>();
      r->anchorMin = r->anchorMax = Vec2(0, 0);
      r->anchoredPosition = at;
      r->sizeDelta = size;
      o->AddComponent<Image>();
      return o;
    };
    Transform* root = &canvas->GetTransform();
    SceneObject* place = widget("Place", root, {1100, 650}, {160, 80});
    SceneObject* cancel = widget("Cancel", root, {920, 650}, {160, 80});
    SceneObject* panel = widget("Scaler", root, {200, 650}, {380, 120});
    PartPlacer* placer = scene().CreateObject("PartPlacer")->AddComponent<PartPlacer>();
    placer->placeComponentButton.Set(place->AddComponent<Button>());
    placer->cancelPlacementButton.Set(cancel->AddComponent<Button>());
    placer->scalerUI.Set(panel);
    // Pointers to the placer's own references, in x, y, z order, so that the loop fills the placer
    // itself and not copies.
    ObjectRef<Slider>* sliders[] = {&placer->xScaleSlider, &placer->yScaleSlider, &placer->zScaleSlider};
    for (int i = 0; i < 3; ++i) {
      Slider* s = widget("Slider", &panel->GetTransform(), {0, 40.0f * i}, {360, 30})->AddComponent<Slider>();
      s->minValue = 0.25f;
      s->maxValue = 3;
      sliders[i]->Set(s);
    }
    // All references are set before this frame runs, so no frame ever sees a placer with half of
    // its widgets.
    RunFrames(1);
    return *placer;
  }
  // Needs a placer from MakePlacerWithWidgets, since the reference is used without a null check;
  // the same goes for SliderX.
  Button& PlaceButton(PartPlacer& p) { return *p.placeComponentButton.Get(); }
  Slider& SliderX(PartPlacer& p) { return *p.xScaleSlider.Get(); }
};

TEST_F(PartPlacerTest, EveryGhostGetsAFreshPartIDAndTheShopRecordIsNotTouched) {
  PartPlacer& placer = MakePlacer();
  const LiftPartButtonData shop = Wing();
  SceneObject* first =
      placer.CreateInstantiationGhost(shop.LiftPartData, shop.PlanePartButtonData.PlanePartData);
  // The handle turns false once the object is destroyed, which a raw pointer could not show.
  const Handle<SceneObject> firstGhost(first);
  // Copied into a string because the second ghost replaces the first, whose data goes with it.
  const std::string firstID = first->GetComponent<PlanePart>()->data.PartID;
  EXPECT_TRUE(IsPartIDForm(firstID));
  EXPECT_EQ(first->GetComponent<LiftPart>()->data.PartID, firstID);
  SceneObject* second =
      placer.CreateInstantiationGhost(shop.LiftPartData, shop.PlanePartButtonData.PlanePartData);
  // Both ghosts come from the same record, so an identifier taken over from that record would be
  // equal here.
  EXPECT_NE(second->GetComponent<PlanePart>()->data.PartID, firstID);
  EXPECT_EQ(shop, Wing()) << "the catalogue record stays as it was";
  // The replaced ghost is gone by the end of the next frame, so the handle is asked after it.
  RunFrames(1);
  EXPECT_FALSE(firstGhost) << "the first ghost is thrown away";
}

TEST_F(PartPlacerTest, TheFirstStructuralPartBecomesTheActivePlaneAndIsAnnounced) {
  PartPlacer& placer = MakePlacer();
  ObjectEventLog added(bus().PartAddedEvent);
  SceneObject* ghost = NewBody(placer);
  RunFrames(2);
  EXPECT_FALSE(ghost->GetComponent<PlanePart>()->Enabled()) << "a ghost's part components are off";
  SceneObject* body = Place(placer);
  EXPECT_EQ(ActivePlaneManager::Instance().GetActivePlane().root, body);
  // Comparing the whole list also proves that the part was announced exactly once.
  EXPECT_EQ(added.objects, std::vector<SceneObject*>{body});
  EXPECT_TRUE(body->GetComponent<PlanePart>()->Enabled());
  EXPECT_TRUE(body->GetComponent<StructuralPart>()->Enabled());
  EXPECT_EQ(modes().GetCurrentTouchMode(), TouchMode::Default);
}

TEST_F(PartPlacerTest, WithoutAPlaneOnlyAStructuralGhostCanBePlaced) {
  PartPlacer& placer = MakePlacerWithWidgets();
  // With no plane there is nothing a wing could attach to, while a structural part can become the
  // root of a new plane.
  NewWing(placer, {0, 0, 0});
  RunFrames(2);
  EXPECT_FALSE(PlaceButton(placer).interactable);
  // The body ghost takes the place of the wing ghost, and the same button has to follow the new
  // ghost.
  NewBody(placer);
  RunFrames(2);
  EXPECT_TRUE(PlaceButton(placer).interactable);
}

TEST_F(PartPlacerTest, PlacingAttachesToThePartTheControlFoundAndAnnouncesIt) {
  PartPlacer& placer = MakePlacerWithWidgets();
  SceneObject* body = PlaneWithBody(placer);
  // Created after the plane stands, so the body's own announcement is not in the log.
  ObjectEventLog added(bus().PartAddedEvent);
  // Set 0.05 off the body's middle, so a placement that snapped to the centre would show up below.
  SceneObject* wing = NewWing(placer, {0.05f, kOnTopOfBody, 0});
  RunFrames(2);
  // Stops here if the control found no body under the wing, since the checks after the click would
  // then mean nothing.
  ASSERT_TRUE(PlaceButton(placer).interactable);
  PlaceButton(placer).Click();
  RunFrames(1);
  EXPECT_EQ(wing->GetTransform().Parent(), &body->GetTransform());
  // World position is compared: taking a parent changes the local position but must not move the
  // part.
  EXPECT_NEAR(glm::length(wing->GetTransform().Position() - Vec3(0.05f, kOnTopOfBody, 0)), 0, 1e-5f)
      << "placing keeps the ghost where it stood";
  EXPECT_EQ(added.objects, std::vector<SceneObject*>{wing});
  EXPECT_EQ(placer.GetCurrentGhost(), nullptr);
  // Passes when the control is absent or switched off. The cast is needed because the interface is
  // not itself a Component, and Enabled belongs to Component.
  EXPECT_FALSE(wing->GetComponent<IPartCreationControl>() &&
               dynamic_cast<Component*>(wing->GetComponent<IPartCreationControl>())->Enabled())
      << "a placed part's control is off";
}

TEST_F(PartPlacerTest, MovingAPartAnnouncesAModificationExceptForTheRoot) {
  PartPlacer& placer = MakePlacer();
  SceneObject* body = PlaneWithBody(placer);
  NewWing(placer, {0, kOnTopOfBody, 0});
  SceneObject* wing = Place(placer);
  ObjectEventLog modified(bus().PartModifiedEvent);

  // Picking up takes the part off its parent and switches its part component off, as for a new
  // ghost.
  modes().SetTouchMode(TouchMode::PartPlacing, wing);
  EXPECT_EQ(wing->GetTransform().Parent(), nullptr) << "picked up";
  EXPECT_FALSE(wing->GetComponent<PlanePart>()->Enabled());
  wing->GetTransform().SetPosition({0.1f, kOnTopOfBody, 0});
  Place(placer);
  // One entry for the whole move: picking up and placing do not each announce a modification.
  EXPECT_EQ(modified.objects, std::vector<SceneObject*>{wing});

  // Emptied so that the wing's entry cannot be mistaken for one from the root.
  modified.objects.clear();
  modes().SetTouchMode(TouchMode::PartPlacing, body);
  body->GetTransform().SetPosition({0.5f, 0.2f, 0});
  // Two frames let the control judge the new position before PlacePart is called directly on the
  // placer.
  RunFrames(2);
  placer.PlacePart();
  RunFrames(1);
  EXPECT_TRUE(modified.objects.empty()) << "the root's move is never a modification";
  EXPECT_EQ(body->GetTransform().Parent(), nullptr);
  // The wing is a child of the body throughout, so moving the root carries it along without
  // placing it again.
  EXPECT_EQ(wing->GetTransform().Parent(), &body->GetTransform()) << "the wing moved with it";
}

TEST_F(PartPlacerTest, CancellingAMovePutsThePartBackExactly) {
  PartPlacer& placer = MakePlacerWithWidgets();
  SceneObject* body = PlaneWithBody(placer);
  SceneObject* wing = NewWing(placer, {0.05f, kOnTopOfBody, 0});
  // A turn of 12 degrees makes sure a rotation is really restored; a reset to no rotation would
  // fail.
  wing->GetTransform().SetRotation(QuatFromZ(12));
  Place(placer);
  // A reference stays good across the move because the same object is picked up and put back, not
  // rebuilt.
  const Transform& t = wing->GetTransform();
  // Taken by value before the pick-up, as local values, because the part must return to the same
  // place relative to its parent.
  const Vec3 position = t.LocalPosition();
  const Quat rotation = t.LocalRotation();

  modes().SetTouchMode(TouchMode::PartPlacing, wing);
  // The z of 0.3 takes the part out of the plane of flight, so the put-back has to bring z to
  // exactly 0 again.
  wing->GetTransform().SetPosition({2, 1, 0.3f});
  wing->GetTransform().SetRotation(QuatFromZ(80));
  SliderX(placer).SetValue(2);  // rescales the ghost
  RunFrames(1);
  EXPECT_FLOAT_EQ(UtilsPlaneParts::GetCurrentPlanePartScale(*wing).x, 2);
  // The sliders can disagree with the mesh (a slider reset without notice): the mesh's own scale
  // is what is put back from.
  SliderX(placer).SetValueWithoutNotify(1.5f);
  placer.cancelPlacementButton.Get()->Click();
  RunFrames(1);

  EXPECT_EQ(t.Parent(), &body->GetTransform());
  EXPECT_NEAR(glm::length(t.LocalPosition() - Vec3(position.x, position.y, 0)), 0, 1e-6f);
  EXPECT_EQ(t.LocalPosition().z, 0);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::fabs(glm::dot(t.LocalRotation(), rotation)), 1, 1e-6f);
  // The mesh stands at 2 and the slider at 1.5. Dividing by the slider's value would leave 2 / 1.5
  // = 1.33; dividing by the mesh's own scale gives 1.
  EXPECT_EQ(UtilsPlaneParts::GetCurrentPlanePartScale(*wing), Vec3(1));
  EXPECT_TRUE(wing->GetComponent<PlanePart>()->Enabled());
  // The stored scale was never changed, because a rescaled ghost writes to its data when it is
  // placed, not while the slider moves.
  EXPECT_EQ(wing->GetComponent<PlanePart>()->data.LocalScale, Vector3Serializable(1, 1, 1));
}

TEST_F(PartPlacerTest, ANewGhostFirstPutsBackTheMovedPart) {
  PartPlacer& placer = MakePlacer();
  SceneObject* body = PlaneWithBody(placer);
  NewWing(placer, {0, kOnTopOfBody, 0});
  SceneObject* wing = Place(placer);
  // The wing is now the ghost, but it belongs to the plane: the next ghost must return it to the
  // body, not destroy it as it would a part fresh from the shop.
  modes().SetTouchMode(TouchMode::PartPlacing, wing);
  wing->GetTransform().SetPosition({3, 3, 0});
  NewWing(placer, {0, 1, 0});
  EXPECT_EQ(wing->GetTransform().Parent(), &body->GetTransform());
  // The body stands at the origin, so the height in the world is back from 3 to 0.085.
  EXPECT_NEAR(wing->GetTransform().Position().y, kOnTopOfBody, 1e-5f);
}

TEST_F(PartPlacerTest, AnyOtherModeOrAPlaneChangeDiscardsTheGhost) {
  PartPlacer& placer = MakePlacer();
  PlaneWithBody(placer);
  SceneObject* ghost = NewWing(placer, {0, 1, 0});
  const Handle<SceneObject> handle(ghost);
  // The mode is announced without a part here, and that must not be taken as a request to drop the
  // current ghost.
  modes().SetTouchMode(TouchMode::PartPlacing, nullptr);
  EXPECT_EQ(&placer.GetCurrentGhost()->Object(), ghost) << "PartPlacing without a part keeps the ghost";
  modes().SetTouchMode(TouchMode::Painting, nullptr);
  // The placer lets go of the ghost within the call, while the object itself is gone after the
  // next frame.
  EXPECT_EQ(placer.GetCurrentGhost(), nullptr);
  RunFrames(1);
  EXPECT_FALSE(handle);

  NewWing(placer, {0, 1, 0});
  // The announcement alone is enough: the plane has not changed, and no frame passes before the
  // ghost is dropped.
  ActivePlaneManager::Instance().PublishActivePlaneChangedEvent();
  EXPECT_EQ(placer.GetCurrentGhost(), nullptr);
}

TEST_F(PartPlacerTest, AMissingTextureLeavesNoHalfBuiltGhost) {
  PartPlacer& placer = MakePlacer();
  PlaneWithBody(placer);
  LiftPartButtonData wing = Wing();
  // Changes the local copy of the record, so building the ghost fails at loading its texture, when
  // part of the object may already exist.
  wing.PlanePartButtonData.PlanePartData.PartPresentationData = {"NoSuchTexture", 256, 256, 32};
  // Counting the root objects catches a leftover that the placer no longer refers to.
  const std::size_t before = scene().Roots().size();
  EXPECT_THROW(placer.CreateInstantiationGhost(wing.LiftPartData, wing.PlanePartButtonData.PlanePartData),
               IoError);
  // Destroyed objects leave the scene with the next frame, so the count is taken after it.
  RunFrames(1);
  EXPECT_EQ(scene().Roots().size(), before);
  EXPECT_EQ(placer.GetCurrentGhost(), nullptr);
}

TEST_F(PartPlacerTest, ScalingIsMeasuredIntoTheDataOnlyWhenThePartIsPlaced) {
  PartPlacer& placer = MakePlacerWithWidgets();
  PlaneWithBody(placer);
  const LiftPartButtonData shop = Wing();
  const PlanePartData& original = shop.PlanePartButtonData.PlanePartData;

  // Back at the stored scale: nothing is measured again.
  SceneObject* same = NewWing(placer, {0, kOnTopOfBody, 0});
  // Up to 2 and back to 1, so the mesh ends at the scale already stored in the data.
  SliderX(placer).SetValue(2);
  SliderX(placer).SetValue(1);
  Place(placer);
  // Exact equality on purpose: a new measurement of the mesh would be allowed to differ slightly
  // from the catalogue's figure.
  EXPECT_EQ(same->GetComponent<PlanePart>()->data.AreaCrossSectionY, original.AreaCrossSectionY);
  EXPECT_EQ(same->GetComponent<PlanePart>()->data.DragCenter, original.DragCenter);

  // Twice as deep along its chord: twice the underside area, the new scale stored.
  SceneObject* deep = NewWing(placer, {0, -0.13f - 0.02f, 0});
  SliderX(placer).SetValue(2);
  RunFrames(1);
  EXPECT_EQ(deep->GetComponent<PlanePart>()->data.LocalScale.x, 1) << "not before placing";
  Place(placer);
  const PlanePartData& data = deep->GetComponent<PlanePart>()->data;
  EXPECT_EQ(data.LocalScale, Vector3Serializable(2, 1, 1));
  // Measuring the mesh is not exact, so 2 percent of the original is allowed: an area of 1 may
  // come out between 1.98 and 2.02.
  EXPECT_NEAR(data.AreaCrossSectionY, 2 * original.AreaCrossSectionY, 0.02f * original.AreaCrossSectionY);
  // Scaling along x deepens the chord and leaves the span alone.
  EXPECT_NEAR(deep->GetComponent<LiftPart>()->data.WingSpan, shop.LiftPartData.WingSpan, 1e-3f);
}

TEST_F(PartPlacerTest, TheSlidersShowOnlyForASinglePart) {
  PartPlacer& placer = MakePlacerWithWidgets();
  SceneObject* body = PlaneWithBody(placer);
  SceneObject* scaler = placer.scalerUI.Get();
  NewWing(placer, {0, kOnTopOfBody, 0});
  EXPECT_TRUE(scaler->ActiveSelf());
  SceneObject* wing = Place(placer);
  EXPECT_FALSE(scaler->ActiveSelf());
  modes().SetTouchMode(TouchMode::PartPlacing, wing);
  EXPECT_TRUE(scaler->ActiveSelf());
  // The wing is still held when the body is picked up. It has to be back on the body before the
  // panel is decided, or the body would pass for a single part.
  modes().SetTouchMode(TouchMode::PartPlacing, body);
  EXPECT_FALSE(scaler->ActiveSelf()) << "the body carries the wing";
}

// ---- gestures ----

class PlacerGestureTest : public PartPlacerTest {
 protected:
  void SetUp() override {
    // The base comes first because the camera is made in the fixture's scene. It stands 4 in front
    // of the plane z = 0 and looks along +z; ScreenOf and the drag need it to turn world points
    // into screen points and back.
    PartPlacerTest::SetUp();
    MakeCamera({0, 0, -4});
  }
};

TEST_F(PlacerGestureTest, ADragKeepsTheGhostAtItsGrabOffset) {
  PartPlacer& placer = MakePlacerWithWidgets();
  PlaneWithBody(placer);
  SceneObject* ghost = NewWing(placer, {0, 1, 0});
  RunFrames(1);
  const Vec3 grab(0.1f, 1.01f, 0);  // on the wing, off its centre
  Down(ScreenOf(grab));
  RunFrames(1);
  // About (-0.1, -0.01, 0) here, so a finger moved to (0.3, 0.8) should leave the ghost at (0.2,
  // 0.79) and not centred under the finger.
  const Vec3 offset = ghost->GetTransform().Position() - grab;
  // Both targets are checked against the one offset, so an error that builds up from move to move
  // would show.
  for (Vec3 to : {Vec3(0.3f, 0.8f, 0), Vec3(-0.4f, 0.2f, 0)}) {
    Move(ScreenOf(to));
    RunFrames(1);
    EXPECT_NEAR(glm::length(ghost->GetTransform().Position() - (to + offset)), 0, 1e-3f);
  }
  // The release gets its own frames, so the next touch counts as a new one and not as part of the
  // first drag.
  Up();
  RunFrames(2);
  const Vec3 rest = ghost->GetTransform().Position();
  Down(ScreenOf({2, -1, 0}));  // away from the ghost: no drag
  RunFrames(1);
  Move(ScreenOf({2.5f, -1, 0}));
  RunFrames(1);
  // Exact equality, as a touch that missed the ghost must not move it at all.
  EXPECT_EQ(ghost->GetTransform().Position(), rest);
}

TEST_F(PlacerGestureTest, ATouchThatBeginsOnAWidgetNeverDrags) {
  PartPlacer& placer = MakePlacerWithWidgets();
  PlaneWithBody(placer);
  // Put the ghost right behind the place button.
  const Vec2 button(1100, 650);
  // The ghost lies right under the finger, so without the widget the same touch would start a
  // drag.
  const Vec3 behind = UtilsInput::GetScreenWorldPositionAtZzeroPlane(button);
  SceneObject* ghost = NewWing(placer, behind);
  RunFrames(1);
  Down(button);
  // The touch has to be seen beginning on the button before it moves away; where it began decides,
  // not where it goes.
  RunFrames(1);
  Move(Vec2(900, 300));
  RunFrames(2);
  EXPECT_NEAR(glm::length(ghost->GetTransform().Position() - behind), 0, 1e-5f);
}

TEST_F(PlacerGestureTest, TwoFingersTurnTheGhostWithoutEverFlippingIt) {
  PartPlacer& placer = MakePlacer();
  PlaneWithBody(placer);
  SceneObject* ghost = NewWing(placer, {0, 1, 0});
  RunFrames(1);
  const Vec2 centre = ScreenOf({0, 1, 0});
  // The fingers start 120 pixels apart with the ghost's centre midway between them.
  Down(centre + Vec2(-60, 0), 0);
  Down(centre + Vec2(60, 0), 1);
  RunFrames(1);
  // Finger lines (touch 0 → touch 1 reversed and not) at many angles: the right axis follows the
  // line, on the side nearest to where it pointed, never turning more than 90°.
  for (float degrees = 0; degrees <= 360; degrees += 25) {
    SCOPED_TRACE(degrees);
    const Vec3 before = ghost->GetTransform().Right();
    const float a = degrees * kDegToRad;
    // At 90 degrees d is (0, -60): finger 1 stands 60 pixels above the centre and finger 0 as far
    // below it.
    const Vec2 d(60 * std::cos(a), -60 * std::sin(a));  // screen y grows downwards
    Move(centre - d, 0);
    Move(centre + d, 1);
    RunFrames(1);
    const Vec3 after = ghost->GetTransform().Right();
    // A dot product of two unit vectors is negative beyond 90 degrees; the small margin is for
    // rounding.
    EXPECT_GE(glm::dot(before, after), -1e-4f) << "turned by more than 90 degrees";
    // The axis may point to either finger, so the absolute value is compared. World y grows
    // upwards, hence the sine's sign differs from that in d.
    EXPECT_NEAR(std::fabs(glm::dot(Vec2(after), Vec2(-std::cos(a), -std::sin(a)))), 1, 1e-3f);
    EXPECT_NEAR(after.z, 0, 1e-5f) << "the ghost only turns about z";
    EXPECT_TRUE(IsFinite(ghost->GetTransform().Rotation()));
  }
  // Both fingers on one spot give no direction: the ghost keeps its turn.
  const Quat held = ghost->GetTransform().Rotation();
  Move(centre, 0);
  Move(centre, 1);
  RunFrames(1);
  // Normalising a line of zero length would give NaN, so the turn must be skipped and the rotation
  // stay bit for bit the same.
  EXPECT_EQ(ghost->GetTransform().Rotation(), held);
}

}  // namespace
}  // namespace sw::test
