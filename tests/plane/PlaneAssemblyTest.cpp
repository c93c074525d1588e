// Building planes from records and capturing them back: the tree, scaling, paint, the round trip,
// and failed builds that leave nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "PlaneTestSupport.h"
#include "plane/GunPart.h"
#include "plane/LiftPart.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/RudderPart.h"
#include "plane/StructuralPart.h"
#include "plane/ThrustPart.h"
#include "plane/UtilsPersistence.h"
#include "plane/UtilsPlaneParts.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {

using test::Id;
using test::MakePart;
using test::MakeSamplePlane;

class PlaneAssemblyTest : public test::PlaneFixture {
 protected:
  PlaneTreePersistence& store() { return PlaneTreePersistence::Instance(); }
  // Building fills planePartIDMapping, which PartObject reads, so look parts up only after a
  // build.
  SceneObject* Build(const PlaneTreeJsonFormat& plane) {
    return store().CreatePlaneFromJsonFormat(plane, "test");
  }
  // Gives the captured plane as file text, so that two planes can be compared whole. The optional
  // is dereferenced unchecked: pass a root that a build returned.
  std::string Capture(SceneObject* root, const PlanePresentationData& presentation) {
    return WriteRecord(*store().CreateJsonFormatFromPlane(root, presentation));
  }
  SceneObject* PartObject(const std::string& id) { return store().planePartIDMapping.at(id).Get(); }
};

TEST_F(PlaneAssemblyTest, BuildThenCaptureGivesTheIdenticalText) {
  const PlaneTreeJsonFormat plane = MakeSamplePlane();
  const std::string text = WriteRecord(plane);
  // The plane goes through the file reader and not straight into the build, so the round trip
  // covers reading, building, capturing and writing together.
  SceneObject* root = Build(ReadPlaneFile(text, "Sample.json"));
  EXPECT_EQ(Capture(root, plane.PlanePresentationData), text);
  // Frames in between (rudders find their rest angle, parts read their axes at 0) change nothing.
  RunFrames(3);
  EXPECT_EQ(Capture(root, plane.PlanePresentationData), text);
}

TEST_F(PlaneAssemblyTest, PartsHangUnderTheirParentsAfterTheTemplateChildren) {
  SceneObject* root = Build(MakeSamplePlane());
  EXPECT_EQ(root->Name(), "TestBody(Clone)");
  EXPECT_EQ(root->Parent(), nullptr);
  EXPECT_EQ(root->GetComponent<PlanePart>()->data.PartID, Id(1));
  // Four markers and the MeshScaler come first; the body's child parts follow in file order.
  ASSERT_EQ(root->Children().size(), 5u + 3u);
  EXPECT_EQ(root->Children()[3]->Name(), "MassCenter");
  EXPECT_EQ(root->Children()[5].get(), PartObject(Id(2)));
  EXPECT_EQ(root->Children()[6].get(), PartObject(Id(4)));
  EXPECT_EQ(root->Children()[7].get(), PartObject(Id(5)));
  EXPECT_EQ(PartObject(Id(3))->Parent(), PartObject(Id(2)));
  // Records' placements are local to the parent.
  const Transform& wing = PartObject(Id(2))->GetTransform();
  EXPECT_EQ(wing.LocalPosition(), Vec3(0.123456f, -0.0987f, 0));
  // The angle passes through a quaternion on the way and comes back slightly rounded, unlike the
  // position, which is compared exactly.
  EXPECT_NEAR(wing.LocalEulerAngles().z, 12.345f, 1e-3f);
}

TEST_F(PlaneAssemblyTest, EachPartGetsItsKindComponentAndAPlanePart) {
  Build(MakeSamplePlane());
  EXPECT_NE(PartObject(Id(1))->GetComponent<StructuralPart>(), nullptr);
  EXPECT_NE(PartObject(Id(2))->GetComponent<LiftPart>(), nullptr);
  EXPECT_NE(PartObject(Id(3))->GetComponent<RudderPart>(), nullptr);
  EXPECT_NE(PartObject(Id(5))->GetComponent<GunPart>(), nullptr);
  auto* thrust = PartObject(Id(4))->GetComponent<ThrustPart>();
  ASSERT_NE(thrust, nullptr);
  EXPECT_EQ(thrust->currentFuel, 30);  // the tank is filled
  // The wing template has no PlanePart of its own: it gets a Paper one; the body's says Wood.
  EXPECT_EQ(PartObject(Id(2))->GetComponents<PlanePart>().size(), 1u);
  EXPECT_EQ(PartObject(Id(2))->GetComponent<PlanePart>()->materialType, MaterialType::Paper);
  EXPECT_EQ(PartObject(Id(1))->GetComponent<PlanePart>()->materialType, MaterialType::Wood);
}

// A part no kind list names is a plain part: the plane loads, the part hangs in its place with
// its template's own components, and saving it keeps it kind-less.
TEST_F(PlaneAssemblyTest, APartWithNoKindRecordLoadsAsAPlainPart) {
  PlaneTreeJsonFormat plane = MakeSamplePlane();
  // The rudder stays in PlaneParts and only its kind record goes, which leaves a part that no kind
  // list mentions.
  plane.RudderParts.clear();
  const std::string text = WriteRecord(plane);
  SceneObject* root = Build(ReadPlaneFile(text, "Plain.json"));
  SceneObject* rudder = PartObject(Id(3));
  EXPECT_EQ(rudder->Parent(), PartObject(Id(2)));
  EXPECT_EQ(rudder->GetComponent<RudderPart>(), nullptr);
  ASSERT_NE(rudder->GetComponent<PlanePart>(), nullptr);
  EXPECT_EQ(rudder->GetComponent<PlanePart>()->data.PartID, Id(3));
  EXPECT_NE(PartObject(Id(2))->GetComponent<LiftPart>(), nullptr);
  // Equal text also shows that the capture invented no rudder record for it.
  EXPECT_EQ(Capture(root, plane.PlanePresentationData), text);
}

// The build cannot rely on a parent existing when its child's record comes up. Captures of both
// orders must be the same text, so the written order follows the tree and not the order of the
// records that were read.
TEST_F(PlaneAssemblyTest, AChildListedBeforeItsParentGivesTheSameTree) {
  PlaneTreeJsonFormat parentFirst = MakeSamplePlane();
  PlaneTreeJsonFormat childFirst = parentFirst;
  std::swap(childFirst.PlaneParts[1], childFirst.PlaneParts[2]);  // the rudder before its wing
  const std::string expected = Capture(Build(parentFirst), parentFirst.PlanePresentationData);
  // Both planes use the same ids, so the first is removed before the second is built. Its capture
  // is kept as text and survives the reset.
  Engine::Get().ResetScene();
  EXPECT_EQ(Capture(Build(childFirst), childFirst.PlanePresentationData), expected);
}

TEST_F(PlaneAssemblyTest, ScaleGoesOnTheMeshScalerAndMovesTheMarkers) {
  PlaneTreeJsonFormat plane = MakeSamplePlane();
  Build(plane);
  SceneObject& thruster = *PartObject(Id(4));
  // The thruster template draws its meshes at 0.5: the record's scale replaces that, and the
  // markers move by the ratio, record scale ÷ template scale.
  EXPECT_EQ(UtilsPlaneParts::GetCurrentPlanePartScale(thruster), Vec3(1.5f, 0.75f, 1.25f));
  const Vec3 thrustPoint = FindPartMarker(thruster, PartMarker::ThrustPoint)->GetTransform().LocalPosition();
  // The ratio is taken per axis: 1.5 ÷ 0.5 = 3 for x and 0.75 ÷ 0.5 = 1.5 for y.
  EXPECT_NEAR(thrustPoint.x, -0.3f * 3.0f, 1e-6f);
  EXPECT_NEAR(thrustPoint.y, 0.1f * 1.5f, 1e-6f);
  // An unscaled part keeps its template's markers.
  EXPECT_EQ(FindPartMarker(*PartObject(Id(1)), PartMarker::MassCenter)->GetTransform().LocalPosition(),
            Vec3(0.1f, 0.05f, 0));
}

TEST_F(PlaneAssemblyTest, ScalingLooksOnlyAtThePartsOwnMeshScaler) {
  // Made by hand, not from a template, so that the part is sure to have no MeshScaler.
  SceneObject* part = scene().CreateObject("Bare");
  part->AddComponent<PlanePart>();
  SceneObject* marker = scene().CreateObject("Marker", &part->GetTransform());
  marker->GetTransform().SetLocalPosition(Vec3(1, 1, 1));
  // A child part's MeshScaler is not this part's.
  SceneObject* child = scene().CreateObject("ChildPart", &part->GetTransform());
  child->AddComponent<PlanePart>();
  // The search must stop at a child that is a part itself. Otherwise scaling a body would pick up
  // the scaler of something attached to it.
  scene().CreateObject("MeshScaler", &child->GetTransform());
  EXPECT_EQ(UtilsPlaneParts::FindMeshScaler(*part), nullptr);
  EXPECT_EQ(UtilsPlaneParts::GetCurrentPlanePartScale(*part), Vec3(1));
  // Had the child's scaler been taken for this part's, the ratio 2 ÷ 1 would have moved the marker
  // to (2, 2, 2).
  UtilsPlaneParts::ApplyScaling(*part, Vec3(1), Vec3(2));
  EXPECT_EQ(marker->GetTransform().LocalPosition(), Vec3(1, 1, 1));  // without a MeshScaler nothing moves
}

TEST_F(PlaneAssemblyTest, BoxCollidersAreScaledThroughTheirLink) {
  std::map<std::string, Vec3> ratios;
  // The link is called during the build, so it is set beforehand. It receives the ratio to the
  // template's scale, not the record's scale itself; the two agree only for a template drawn at 1,
  // like the body.
  PlaneLinks::Get().scaleBoxColliders = [&](SceneObject& part, Vec3 ratio) {
    ratios[part.GetComponent<PlanePart>()->data.PartID] = ratio;
  };
  PlaneTreeJsonFormat plane = MakeSamplePlane();
  plane.PlaneParts[0].LocalScale = {2, 3, 0.5f};
  Build(plane);
  // All five parts are reported, including those with nothing to scale, which get a ratio of 1.
  EXPECT_EQ(ratios.size(), 5u);
  EXPECT_EQ(ratios[Id(1)], Vec3(2, 3, 0.5f));
  EXPECT_EQ(ratios[Id(4)], Vec3(3, 1.5f, 2.5f));  // the thruster template is drawn at 0.5
  EXPECT_EQ(ratios[Id(2)], Vec3(1));
}

TEST_F(PlaneAssemblyTest, CapturingARootWritesTheOriginWhereverItStands) {
  SceneObject* root = Build(MakeSamplePlane());
  // Where a plane stands in the scene is not part of its design, so moving and turning the root
  // must leave no trace in the record.
  root->GetTransform().SetPositionAndRotation(Vec3(5, -3, 0), QuatFromZ(40));
  const auto plane = store().CreateJsonFormatFromPlane(root);
  ASSERT_TRUE(plane.has_value());
  EXPECT_EQ(plane->PlaneParts[0].LocalPosition, Vector2Serializable(0, 0));
  EXPECT_EQ(plane->PlaneParts[0].LocalRotation, 0);
  EXPECT_EQ(plane->PlanePresentationData, PlanePresentationData{});
  // A null root gives an empty result and does not throw.
  EXPECT_FALSE(store().CreateJsonFormatFromPlane(nullptr).has_value());
}

TEST_F(PlaneAssemblyTest, AMovedPartIsCapturedWhereItIsNow) {
  SceneObject* root = Build(MakeSamplePlane());
  SceneObject& wing = *PartObject(Id(2));
  wing.GetTransform().SetLocalPosition(Vec3(0.5f, 0.25f, 0));
  // Rotations are written in the range from 0 to 360, so -90 is captured as 270.
  wing.GetTransform().SetLocalRotation(QuatFromZ(-90));
  const auto plane = store().CreateJsonFormatFromPlane(root);
  EXPECT_EQ(plane->PlaneParts[1].LocalPosition, Vector2Serializable(0.5f, 0.25f));
  EXPECT_NEAR(plane->PlaneParts[1].LocalRotation, 270, 1e-3f);
}

// ---- builds that fail ----

struct BadBuild {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  // Breaks a copy of the valid sample plane in place; each case changes just what it is about.
  std::function<void(PlaneTreeJsonFormat&)> spoil;
  // Text that the exception must contain. It proves the build failed for the intended reason and
  // not on some other check.
  const char* messagePart;
};

// Takes the scene and helpers from the assembly fixture and adds only the parameter.
class FailedBuildTest : public PlaneAssemblyTest, public ::testing::WithParamInterface<BadBuild> {};

TEST_P(FailedBuildTest, LeavesNoObjectBehind) {
  PlaneTreeJsonFormat plane = MakeSamplePlane();
  GetParam().spoil(plane);
  // The store's own object and the cached templates exist before the count.
  scene().DestroyImmediate(Build(MakeSamplePlane()));
  RunFrames(1);
  const std::size_t roots = scene().Roots().size();
  // Counts every live object, also those not attached to the scene, which the number of roots
  // would miss.
  const std::size_t live = ObjectRegistry::LiveCount();
  try {
    Build(plane);
    // FAIL() returns from the test, so a build that wrongly succeeds never reaches the counts
    // below.
    FAIL() << "the build should fail";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().messagePart), std::string::npos) << e.what();
  }
  EXPECT_EQ(scene().Roots().size(), roots);
  EXPECT_EQ(ObjectRegistry::LiveCount(), live);  // not even a loose part object survives
}

// The sample's parts by index are 0 body, 1 wing, 2 rudder, 3 thruster and 4 gun, with ids 1 to 5
// in the same order. Several cases spoil a late part on purpose: by then earlier parts may already
// have been built and have to be cleaned up.
INSTANTIATE_TEST_SUITE_P(
    Plane, FailedBuildTest,
    ::testing::Values(
        BadBuild{"DuplicatePartID", [](PlaneTreeJsonFormat& p) { p.PlaneParts[3].PartID = Id(2); },
                 "appears twice"},
        BadBuild{"UnknownParentID", [](PlaneTreeJsonFormat& p) { p.PlaneParts[2].ParentID = Id(99); },
                 "names no part"},
        BadBuild{"KindRecordNamingNoPart", [](PlaneTreeJsonFormat& p) { p.LiftParts[0].PartID = Id(98); },
                 "not in PlaneParts"},
        BadBuild{"MissingTemplate",
                 [](PlaneTreeJsonFormat& p) { p.PlaneParts[4].TemplateName = "NoSuchPart"; }, "NoSuchPart"},
        BadBuild{"TemplateFromAnUnloadedBundle",
                 [](PlaneTreeJsonFormat& p) { p.PlaneParts[4].AssetBundleName = "Far"; },
                 "asset bundle 'Far'"},
        BadBuild{"MissingTexture",
                 [](PlaneTreeJsonFormat& p) {
                   // No texture of this name was ever written to the saved textures, so the record
                   // points at a missing file.
                   p.PlaneParts[3].PartPresentationData = {"Nowhere", 4, 4, 32};
                 },
                 "Nowhere"},
        BadBuild{"Cycle",
                 [](PlaneTreeJsonFormat& p) {
                   p.PlaneParts[1].ParentID = Id(3);  // wing under rudder, rudder under wing
                 },
                 "lead back"},
        BadBuild{"RootWithAParent", [](PlaneTreeJsonFormat& p) { p.PlaneParts[0].ParentID = Id(2); }, "root"},
        BadBuild{"NoParts", [](PlaneTreeJsonFormat& p) { p = PlaneTreeJsonFormat{}; }, "empty"},
        BadBuild{"ZeroScale", [](PlaneTreeJsonFormat& p) { p.PlaneParts[2].LocalScale.y = 0; }, "LocalScale"},
        BadBuild{"NegativeScale", [](PlaneTreeJsonFormat& p) { p.PlaneParts[2].LocalScale.x = -1; },
                 "LocalScale"},
        BadBuild{"NaNScale",
                 [](PlaneTreeJsonFormat& p) {
                   // NaN makes every ordered comparison false, so a check that only rejects values
                   // <= 0 would let it through.
                   p.PlaneParts[4].LocalScale.z = std::numeric_limits<float>::quiet_NaN();
                 },
                 "LocalScale"},
        BadBuild{"HostileTemplateName",
                 [](PlaneTreeJsonFormat& p) { p.PlaneParts[1].TemplateName = "../../Scenes/X"; },
                 "plain file name"}),
    [](const ::testing::TestParamInfo<BadBuild>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sw
