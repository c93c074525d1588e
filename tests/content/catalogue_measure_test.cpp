// The built-in parts, planes and catalogue under resources/: the catalogue's measured figures must
// be what the workshop measures on the shipped meshes (so nobody edits them by hand), every
// template must have the layout the part components rely on, and every shipped plane must load,
// capture back to the same records, and use the names the rest of the game refers to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "plane/GunPart.h"
#include "plane/PartAcceleration.h"
#include "plane/PlaneLinks.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/ThrustPart.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "shared/CatalogueRecords.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"
#include "shared/PlayerDataRecords.h"
#include "startup/FirstTimeLaunchSequence.h"
#include "workshop/UtilsMesh.h"

namespace sw {
namespace {

// One part entry of the shipped catalogue, whatever its kind.
struct Entry {
  std::string file;  // "L_PaperWing"
  PartType kind = PartType::Structural;
  PlanePartButtonData button;
  // Only the record that matches `kind` is set; a structural entry leaves all three empty.
  std::optional<LiftPartData> lift;
  std::optional<RudderPartData> rudder;
  std::optional<ThrustPartData> thrust;
};

// Runs on the real resource folder, with a temporary folder for what the game saves. The static
// helpers lead from a catalogue entry or plane record to its template, from there to the mesh, and
// from the mesh to measured figures that the tests compare with the records.
class BuiltInContent : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetRoot(SW_RESOURCE_DIR);
    // The caches outlive a single test, so they are emptied in case an earlier one filled them
    // from another root.
    Templates::ClearCache();
    MeshLibrary::ClearCache();
    PersistentDirectory::Set(data_.Path());
    // Shared by the whole process, so links set by an earlier test would otherwise carry over into
    // this one.
    PlaneLinks::Get() = PlaneLinks{};
    Engine::Get().Reset();
  }
  void TearDown() override {
    // The scene's objects go before the template and mesh caches they were made from.
    Engine::Get().Reset();
    PersistentDirectory::Set("");
    Resources::SetRoot("");
    Templates::ClearCache();
    MeshLibrary::ClearCache();
  }

  static std::vector<Entry> Catalogue() {
    std::vector<Entry> entries;
    // One loop serves all four folders. Each kind has its own record type, so `parse` is a generic
    // callable that fills the button and, where there is one, the matching optional.
    const auto read = [&](std::string_view folder, PartType kind, auto parse) {
      for (const auto& [name, text] : Resources::LoadAllTexts(folder)) {
        Entry e;
        e.file = name;
        e.kind = kind;
        parse(e, text, name + ".json");
        entries.push_back(std::move(e));
      }
    };
    read(GlobalNames::StructuralButtonsRelativePath, PartType::Structural,
         [](Entry& e, auto& text, auto file) {
           e.button = ReadCatalogueFile<StructuralPartButtonData>(text, file).PlanePartButtonData;
         });
    read(GlobalNames::LiftButtonsRelativePath, PartType::Lift, [](Entry& e, auto& text, auto file) {
      const auto b = ReadCatalogueFile<LiftPartButtonData>(text, file);
      e.button = b.PlanePartButtonData;
      e.lift = b.LiftPartData;
    });
    read(GlobalNames::RudderButtonsRelativePath, PartType::Rudder, [](Entry& e, auto& text, auto file) {
      const auto b = ReadCatalogueFile<RudderPartButtonData>(text, file);
      e.button = b.PlanePartButtonData;
      e.rudder = b.RudderPartData;
    });
    read(GlobalNames::ThrustButtonsRelativePath, PartType::Thrust, [](Entry& e, auto& text, auto file) {
      const auto b = ReadCatalogueFile<ThrustPartButtonData>(text, file);
      e.button = b.PlanePartButtonData;
      e.thrust = b.ThrustPartData;
    });
    return entries;
  }

  // The shipped planes: premade and rewarded, by file name.
  static std::map<std::string, PlaneTreeJsonFormat> Planes(std::string_view folder) {
    std::map<std::string, PlaneTreeJsonFormat> planes;
    for (const auto& [name, text] : Resources::LoadAllTexts(folder))
      planes[name] = ReadPlaneFile(text, name + ".json");
    return planes;
  }

  static const SceneObject& Template(const std::string& name) {
    return Templates::Get(GlobalNames::ResourcePlanePartsPath, name);
  }
  // Looks at direct children only and returns the first of that name, or null. The pointer still
  // belongs to `o`.
  static const SceneObject* Child(const SceneObject& o, std::string_view name) {
    for (const auto& c : o.Children())
      if (c->Name() == name) return c.get();
    return nullptr;
  }
  // The part's one mesh: on the "Mesh" child of its MeshScaler.
  static const Mesh& PartMesh(const SceneObject& part) {
    const SceneObject* scaler = Child(part, GlobalNames::MeshScalerName);
    // Throws because gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns a reference.
    if (!scaler || scaler->Children().size() != 1) throw std::runtime_error(part.Name() + ": no single mesh");
    const MeshRenderer* r = scaler->Children()[0]->GetComponent<MeshRenderer>();
    if (!r || !r->mesh) throw std::runtime_error(part.Name() + ": its mesh has no renderer");
    return *r->mesh.Get();
  }
  // The scale goes into the placing matrix and leaves the mesh alone, so one shared mesh can be
  // measured at the size of any record.
  static MeshData Measure(const Mesh& mesh, Vec3 scale) {
    const PlacedMesh placed{&mesh, glm::scale(Mat4(1.0f), scale)};
    return UtilsMesh::CalculateMeshData({&placed, 1}, Vec3(0));
  }

  test::TempFolder data_;
};

// Figures written by the generator are the shortest digits of the same float; a different build
// (sanitizers, another optimiser) may differ in the last bits of a sum, never more.
void ExpectClose(float shipped, float measured, const std::string& what) {
  // The fixed part covers figures near zero and the relative part large ones: at 0 the allowance
  // is 0.00001, at 100 it is 0.00101.
  EXPECT_NEAR(shipped, measured, 1e-5f + 1e-5f * std::fabs(measured)) << what;
}

// Serves both catalogue entries and the parts of a plane. Without a lift record the wing figures
// are skipped.
void ExpectFiguresMatch(const PlanePartData& p, const std::optional<LiftPartData>& lift,
                        const MeshData& measured, const std::string& what) {
  const PartMeasurement m = UtilsMesh::ToPartMeasurement(measured);
  ExpectClose(p.AreaCrossSectionX, m.AreaCrossSectionX, what + " AreaCrossSectionX");
  ExpectClose(p.AreaCrossSectionY, m.AreaCrossSectionY, what + " AreaCrossSectionY");
  ExpectClose(p.SurfaceArea, m.SurfaceArea, what + " SurfaceArea");
  ExpectClose(p.DragCenter.x, m.DragCenter.x, what + " DragCenter.x");
  ExpectClose(p.DragCenter.y, m.DragCenter.y, what + " DragCenter.y");
  if (lift) {
    ExpectClose(lift->WingSpan, m.WingSpan, what + " WingSpan");
    ExpectClose(lift->LiftCenter.x, m.LiftCenter.x, what + " LiftCenter.x");
    // Compared exactly, because the record must hold a plain 0 here and not a measured sum that
    // could round.
    EXPECT_EQ(lift->LiftCenter.y, 0.0f) << what;
  }
}

// Each entry's record names a template, the template gives the mesh, and that mesh measured at the
// entry's own LocalScale must yield the figures in the record.
TEST_F(BuiltInContent, CatalogueFiguresAreTheMeasurementOfTheShippedMeshes) {
  const std::vector<Entry> entries = Catalogue();
  std::map<PartType, int> perKind;
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.file);
    ++perKind[e.kind];
    const PlanePartData& p = e.button.PlanePartData;
    const SceneObject& part = Template(p.TemplateName);
    const MeshData measured = Measure(PartMesh(part), p.LocalScale);
    ExpectFiguresMatch(p, e.lift, measured, e.file);
    // Parts have mass, and their mass centre marker sits at the measured centre.
    EXPECT_GT(p.SurfaceArea * p.WeightPerArea, 0.0f);
    // Markers are reached by position: child 3 is MassCenter and child 2, used below, is
    // ThrustPoint. The layout test further down checks that order by name.
    const Vec3 massMarker = part.GetTransform().GetChild(3)->LocalPosition();
    ExpectClose(massMarker.x, measured.MassCenter.x, "mass centre x");
    ExpectClose(massMarker.y, measured.MassCenter.y, "mass centre y");
    // A thruster's thrust acts at its thrust marker.
    if (e.thrust) {
      const Vec3 thrustMarker = part.GetTransform().GetChild(2)->LocalPosition();
      // Equal to the last bit, unlike the measured figures, because the catalogue repeats the
      // marker's position and no sum lies between them.
      EXPECT_EQ(e.thrust->ThrustCenter.x, thrustMarker.x);
      EXPECT_EQ(e.thrust->ThrustCenter.y, thrustMarker.y);
    }
  }
  // Lower bounds let parts be added freely, yet fail if a folder yields nothing, in which case the
  // loop above would pass without checking anything.
  EXPECT_GE(perKind[PartType::Structural], 4);
  EXPECT_GE(perKind[PartType::Lift], 4);
  EXPECT_GE(perKind[PartType::Rudder], 2);
  EXPECT_GE(perKind[PartType::Thrust], 3);
}

TEST_F(BuiltInContent, PlaneFiguresAreMeasuredAtEachPartsScaleAndTheRestComesFromTheCatalogue) {
  // Plane records refer to a part by its template and not by its catalogue file, hence this index.
  // The map holds copies, so it does not depend on the list the loop runs over.
  std::map<std::string, Entry> byTemplate;
  for (Entry& e : Catalogue()) byTemplate[e.button.PlanePartData.TemplateName] = e;
  for (std::string_view folder :
       {GlobalNames::ResourcesPremadePlanesRelativePath, GlobalNames::ResourcesRewardedPlanesRelativePath}) {
    for (const auto& [name, plane] : Planes(folder)) {
      for (const PlanePartData& p : plane.PlaneParts) {
        const std::string what = name + "/" + p.TemplateName;
        SCOPED_TRACE(what);
        // Must stop the test here, since the at() that follows would throw for an unknown
        // template.
        ASSERT_TRUE(byTemplate.count(p.TemplateName)) << "a plane part that the catalogue does not sell";
        const Entry& e = byTemplate.at(p.TemplateName);
        // Wing records sit in a list of their own and are tied to a part by PartID. A part without
        // one leaves `lift` empty, which skips the wing checks.
        std::optional<LiftPartData> lift;
        for (const LiftPartData& l : plane.LiftParts)
          if (l.PartID == p.PartID) lift = l;
        // Uses the scale in the plane's record, so the figures of a resized part must be measured
        // at its own size and not copied from the catalogue.
        ExpectFiguresMatch(p, lift, Measure(PartMesh(Template(p.TemplateName)), p.LocalScale), what);
        const PlanePartData& c = e.button.PlanePartData;
        // These do not follow the part's size: a part at another scale keeps the catalogue's cost,
        // weight per area and strengths.
        EXPECT_EQ(p.Cost, c.Cost);
        EXPECT_EQ(p.WeightPerArea, c.WeightPerArea);
        EXPECT_EQ(p.Strength, c.Strength);
        EXPECT_EQ(p.ImpactStrength, c.ImpactStrength);
        EXPECT_EQ(p.Durability, 100.0f);
        if (lift) {
          EXPECT_EQ(lift->EfficiencyFactor, e.lift->EfficiencyFactor);
          EXPECT_EQ(lift->LiftCoefficientAtZeroAoA, e.lift->LiftCoefficientAtZeroAoA);
        }
        // Thrust figures are tied by PartID as well, and must equal the catalogue's at whatever
        // scale the part has.
        for (const ThrustPartData& t : plane.ThrustParts)
          if (t.PartID == p.PartID) {
            EXPECT_EQ(t.ThrustForce, e.thrust->ThrustForce);
            EXPECT_EQ(t.ThrustCenter, e.thrust->ThrustCenter);
          }
      }
    }
  }
}

TEST_F(BuiltInContent, TemplatesHaveTheLayoutThePartComponentsRelyOn) {
  int guns = 0;
  std::set<MaterialType> materials;
  for (const Entry& e : Catalogue()) {
    const std::string& name = e.button.PlanePartData.TemplateName;
    SCOPED_TRACE(name);
    const SceneObject& part = Template(name);
    // Room for the markers, the mesh scaler and the creation control. It stops the test on failure
    // because the loop below indexes the children.
    ASSERT_GE(part.Children().size(), kPartMarkerCount + 2);
    // The order matters as much as the names, since the tests here reach markers by index: 0 and 1
    // in the rudder and wing checks below, 2 and 3 in the catalogue figures.
    const char* markers[] = {"RudderPivot", "RudderAttachPoint", "ThrustPoint", "MassCenter"};
    for (std::size_t i = 0; i < kPartMarkerCount; ++i) EXPECT_EQ(part.Children()[i]->Name(), markers[i]);
    const SceneObject* scaler = Child(part, GlobalNames::MeshScalerName);
    ASSERT_NE(scaler, nullptr);
    // Measure applies only the record's LocalScale and never reads the scaler's, so any other
    // value here would make the part's shown size differ from the measured one.
    EXPECT_EQ(scaler->GetTransform().LocalScale(), Vec3(1));
    EXPECT_NE(Child(part, "CreationControl"), nullptr) << "the placement rules' placeholder";

    // A solid box on the part's own object around the whole mesh.
    const auto boxes = part.GetComponents<BoxCollider>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0]->Enabled() && !boxes[0]->IsTrigger());
    const Bounds mesh = PartMesh(part).GetBounds();
    for (int axis = 0; axis < 3; ++axis) {
      // Centre minus half the size is the box's lower side, centre plus half its upper side. A box
      // with centre 1 and size 4 spans -1 to 3, so a mesh from -0.9 to 3 fits. The box may be
      // larger than the mesh, and the 1e-5 absorbs rounding where they touch.
      EXPECT_LE(boxes[0]->Center()[axis] - 0.5f * boxes[0]->Size()[axis], mesh.min[axis] + 1e-5f);
      EXPECT_GE(boxes[0]->Center()[axis] + 0.5f * boxes[0]->Size()[axis], mesh.max[axis] - 1e-5f);
    }

    const PlanePart* planePart = part.GetComponent<PlanePart>();
    ASSERT_NE(planePart, nullptr) << "every built-in template says what it is made of";
    materials.insert(planePart->materialType);
    // Works both ways: a thruster without the component fails, and so does any other part that has
    // it.
    EXPECT_EQ(part.GetComponent<PartAcceleration>() != nullptr, e.kind == PartType::Thrust)
        << "thrusters measure their speed for the thrust fall-off";
    if (const GunPart* gun = part.GetComponent<GunPart>()) {
      ++guns;
      // Stops the test before the next line would follow a null pointer.
      ASSERT_NE(gun->firePoint.Object(), nullptr) << "the gun's fire point resolves";
      EXPECT_EQ(gun->firePoint.Object()->Name(), "Muzzle");
      EXPECT_NO_THROW(Templates::Get(gun->projectileTemplate));
    }
    // A wing offers its rudder attachment point on its trailing edge; a rudder hinges at its
    // front edge, with the flap behind it.
    if (e.kind == PartType::Lift) {
      // The root is where z is about 0, and the front points to +x, so the trailing edge is the
      // smallest x there: root vertices at 0.4, -0.1 and -0.6 give -0.6. The search starts from 0,
      // so the result is never positive.
      float rootTrailingEdge = 0;
      for (const Vec3& v : PartMesh(part).positions)
        if (std::fabs(v.z) < 1e-4f) rootTrailingEdge = std::min(rootTrailingEdge, v.x);
      EXPECT_NEAR(part.Children()[1]->GetTransform().LocalPosition().x, rootTrailingEdge, 0.01f);
    }
    if (e.kind == PartType::Rudder) {
      // Child 0 is RudderPivot, and the mesh's largest x is its front edge.
      EXPECT_NEAR(part.Children()[0]->GetTransform().LocalPosition().x, mesh.max.x, 0.03f);
    }
  }
  // Without this, a catalogue that had lost its guns would skip the gun checks unnoticed.
  EXPECT_GE(guns, 1);
  // A set counts a repeated material once, so this asks for exactly four different ones.
  EXPECT_EQ(materials.size(), 4u) << "parts of all four materials";
}

TEST_F(BuiltInContent, EveryShippedPlaneLoadsAndCapturesBackToItsOwnRecords) {
  // The planes are loaded below from the saved folders, and the data folder starts out empty, so
  // the default files have to be put there first.
  FirstTimeLaunchSequence::CreateDefaultJsonFilesInPersistentPath();
  int premade = 0, rewarded = 0;
  // Each row ties a shipped folder to its saved folder and a counter. The counter is a pointer so
  // that the increment reaches the variable outside the tuple.
  for (const auto& [folder, savedFolder, count] :
       {std::tuple{GlobalNames::ResourcesPremadePlanesRelativePath,
                   UtilsPersistence::SavedPremadePlanesPath(), &premade},
        std::tuple{GlobalNames::ResourcesRewardedPlanesRelativePath,
                   UtilsPersistence::SavedRewardedPlanesPath(), &rewarded}}) {
    for (const auto& [name, plane] : Planes(folder)) {
      SCOPED_TRACE(name);
      ++*count;
      // The file name, the name inside the record and the name given to LoadPlane must all be the
      // same.
      EXPECT_EQ(plane.PlanePresentationData.PlaneName, name);
      EXPECT_TRUE(IsValidPlaneName(name));
      PlaneTreePersistence& store = PlaneTreePersistence::Instance();
      SceneObject* root = store.LoadPlane(savedFolder, name, Vec2(0), 0, false);
      ASSERT_NE(root, nullptr);
      EXPECT_EQ(root->GetComponentsInChildren<PlanePart>().size(), plane.PlaneParts.size());
      // The presentation data is handed in from the shipped record, so what the round trip really
      // tests is the part records rebuilt from the scene objects.
      const auto captured = store.CreateJsonFormatFromPlane(root, plane.PlanePresentationData);
      ASSERT_TRUE(captured.has_value());
      // Both sides go through the same writer, so the spacing of the shipped file does not matter
      // but the order of the parts does.
      EXPECT_EQ(WriteRecord(*captured), WriteRecord(plane))
          << "a shipped plane is exactly what the game saves";
      // Its icon is a shipped texture (its paint was loaded with it).
      if (!plane.PlanePresentationData.ButtonIconName.empty()) {
        EXPECT_NO_THROW(UtilsPersistence::LoadTexture(plane.PlanePresentationData.ButtonIconName, 256, 256));
      }
      // Each plane is removed, and a frame of zero length run, before the next one is loaded, so
      // planes do not pile up in the scene.
      Engine::Get().ActiveScene().Destroy(root);
      Engine::Get().Frame(0);
    }
  }
  EXPECT_GE(premade, 3);
  EXPECT_GE(rewarded, 2);
}

TEST_F(BuiltInContent, ShopEntriesAndLevelRewardsNameShippedFiles) {
  const auto premadePlanes = Planes(GlobalNames::ResourcesPremadePlanesRelativePath);
  const auto rewardedPlanes = Planes(GlobalNames::ResourcesRewardedPlanesRelativePath);
  int shopEntries = 0;
  for (const auto& [name, text] : Resources::LoadAllTexts(GlobalNames::PremadePlaneButtonsRelativePath)) {
    SCOPED_TRACE(name);
    ++shopEntries;
    const auto entry = ReadCatalogueFile<PremadePlaneButtonData>(text, name + ".json");
    EXPECT_TRUE(premadePlanes.count(entry.PlaneName)) << "the entry's plane is shipped";
  }
  // A premade plane added without a shop entry upsets this count, which the check inside the loop
  // cannot notice.
  EXPECT_EQ(shopEntries, static_cast<int>(premadePlanes.size()));

  // One set per kind, indexed by the number of the PartType. The reward check below indexes it by
  // UnlockType, so the four part kinds must have the same numbers, 0 to 3, in both enums.
  std::set<std::string> parts[4];
  // Holds catalogue file names such as "L_PaperWing", not template names such as "PaperWing",
  // because rewards are looked up by file.
  for (const Entry& e : Catalogue()) parts[static_cast<int>(e.kind)].insert(e.file);
  std::set<std::string> shop;
  for (const auto& [name, text] : Resources::LoadAllTexts(GlobalNames::PremadePlaneButtonsRelativePath))
    shop.insert(name);

  const auto text = Resources::LoadText("", GlobalNames::ResourcesPlayerDataName);
  ASSERT_TRUE(text.has_value());
  const PlayerData data = ReadPlayerDataFile(*text, "PlayerData.json");
  for (const WorldData& world : data.Progress.Worlds)
    for (const LevelData& level : world.Levels) {
      const Unlockable& reward = level.Unlock;
      // An empty name means that the level gives no reward.
      if (reward.PartName.empty()) continue;
      SCOPED_TRACE(level.Name + " rewards " + reward.PartName);
      const UnlockType type = reward.UnlockTypeEnum();
      switch (type) {
        case UnlockType::Lift:
        case UnlockType::Thrust:
        case UnlockType::Structural:
        case UnlockType::Rudder:
          EXPECT_TRUE(parts[static_cast<int>(type)].count(reward.PartName));
          break;
        // A premade plane is rewarded by the name of its shop entry's file, whereas a rewarded
        // plane is looked up among the plane files themselves.
        case UnlockType::PremadePlane:
          EXPECT_TRUE(shop.count(reward.PartName));
          break;
        case UnlockType::RewardedPlane:
          EXPECT_TRUE(rewardedPlanes.count(reward.PartName));
          break;
        // A new kind of unlock fails here until it gets a check of its own.
        default:
          ADD_FAILURE() << "a reward of no known kind";
      }
    }
}

}  // namespace
}  // namespace sw
