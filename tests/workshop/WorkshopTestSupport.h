#pragma once
// Workshop tests: a headless scene with the shipped resources (part templates with their placement
// rules, meshes, catalogue files), a fresh persistent folder, one 0.02 s step per frame, a main
// camera looking along +z at the plane of flight, touches fed into the platform input, and the
// shipped catalogue records of the parts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flight/ActivePlaneManager.h"
#include "flight/FlightLinks.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/Record.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualAxes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "shared/CatalogueRecords.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"
#include "support/PlaneBuilders.h"
#include "support/ResetAll.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/PartPlacer.h"
#include "workshop/WorkshopLinks.h"

namespace sw::test {

// ---- the shipped catalogue ----
template <class T>
T Catalogue(std::string_view folder, std::string_view file) {
  return ReadRecord<T>(fs::ReadText(std::string(SW_RESOURCE_DIR) + "/" + std::string(folder) + "/" +
                                    std::string(file) + ".json"),
                       std::string(file));
}
inline StructuralPartButtonData Body(std::string_view file = "S_PaperBody") {
  return Catalogue<StructuralPartButtonData>(GlobalNames::StructuralButtonsRelativePath, file);
}
inline LiftPartButtonData Wing(std::string_view file = "L_PaperWing") {
  return Catalogue<LiftPartButtonData>(GlobalNames::LiftButtonsRelativePath, file);
}
inline RudderPartButtonData Rudder(std::string_view file = "R_PaperFlap") {
  return Catalogue<RudderPartButtonData>(GlobalNames::RudderButtonsRelativePath, file);
}
inline ThrustPartButtonData Thruster(std::string_view file = "T_RubberProp") {
  return Catalogue<ThrustPartButtonData>(GlobalNames::ThrustButtonsRelativePath, file);
}

class WorkshopFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1280, kHeight = 720;  // screen, pixels

  void SetUp() override {
    test::ResetAll(data_.Path());
    Resources::SetRoot(SW_RESOURCE_DIR);
    Engine::Get().SetFixedStepMode(true);
    Screen::SetSize(kWidth, kHeight);
    Input::Get().SetScreenSize(kWidth, kHeight);
  }
  void TearDown() override {
    Engine::Get().Reset();
    Input::Get().Reset();
    VirtualAxes::Reset();
    PreferenceStore::Reopen(data_.File("closed.sqlite"));
    PersistentDirectory::Set("");
    Templates::ClearCache();
    test::ResetAll();
  }

  Scene& scene() { return Engine::Get().ActiveScene(); }
  EventAggregator& bus() { return EventAggregator::Instance(); }
  CurrentTouchMode& modes() { return CurrentTouchMode::Instance(); }

  // Whole frames of one fixed step each (0.02 s); the queued touches arrive at the first.
  void RunFrames(int count = 1) {
    for (int i = 0; i < count; ++i) {
      Input::Get().NewFrame(Time::UnscaledTime());
      Engine::Get().Frame(0);
    }
  }

  // A main camera at `position` looking along +z (at the plane of flight from z < 0).
  Camera* MakeCamera(Vec3 position = Vec3(0, 0, -4)) {
    SceneObject* o = scene().CreateObject("Main Camera");
    o->SetTag("MainCamera");
    o->GetTransform().SetPosition(position);
    return o->AddComponent<Camera>();
  }
  // The screen point (pixels, y down) of a world point.
  Vec2 ScreenOf(Vec3 world) const { return Vec2(Camera::Main()->WorldToScreenPoint(world)); }

  // ---- touches (queued; they arrive with the next frame) ----
  void Down(Vec2 at, int finger = 0) { Input::Get().FingerDown(finger, at); }
  void Move(Vec2 to, int finger = 0) { Input::Get().FingerMove(finger, to); }
  void Up(int finger = 0) { Input::Get().FingerUp(finger); }

  // ---- the placer ----
  // A placer without any widgets, started.
  PartPlacer& MakePlacer() {
    PartPlacer* placer = scene().CreateObject("PartPlacer")->AddComponent<PartPlacer>();
    RunFrames(1);
    return *placer;
  }
  // New ghosts from the shipped catalogue, in PartPlacing mode, at `at`.
  SceneObject* NewBody(PartPlacer& placer, Vec3 at = Vec3(0), std::string_view file = "S_PaperBody") {
    return Spawn(placer.CreateStructuralInstantiationGhost(Body(file).PlanePartButtonData.PlanePartData), at);
  }
  SceneObject* NewWing(PartPlacer& placer, Vec3 at, std::string_view file = "L_PaperWing") {
    const LiftPartButtonData w = Wing(file);
    return Spawn(placer.CreateInstantiationGhost(w.LiftPartData, w.PlanePartButtonData.PlanePartData), at);
  }
  SceneObject* NewRudder(PartPlacer& placer, Vec3 at, std::string_view file = "R_PaperFlap") {
    const RudderPartButtonData r = Rudder(file);
    return Spawn(placer.CreateInstantiationGhost(r.RudderPartData, r.PlanePartButtonData.PlanePartData), at);
  }
  SceneObject* NewThruster(PartPlacer& placer, Vec3 at, std::string_view file = "T_RubberProp") {
    const ThrustPartButtonData t = Thruster(file);
    return Spawn(placer.CreateInstantiationGhost(t.ThrustPartData, t.PlanePartButtonData.PlanePartData), at);
  }
  // Runs the frames that let a ghost's controls test where it stands, then places it.
  SceneObject* Place(PartPlacer& placer) {
    RunFrames(2);
    SceneObject* ghost = &placer.GetCurrentGhost()->Object();
    placer.PlacePart();
    RunFrames(1);
    return ghost;
  }
  // A plane of one PaperBody at the origin (the active plane's root).
  SceneObject* PlaneWithBody(PartPlacer& placer) {
    NewBody(placer);
    return Place(placer);
  }

  // ---- planes built straight from records (no placement rules), made active ----
  struct PlanePiece {
    std::string button;  // catalogue file: S_, L_, R_ or T_ + name
    int parent = -1;     // index of the parent piece; -1 for the root
    Vec2 position{0};    // in the parent's frame
    float rotation = 0;  // degrees about z
  };
  SceneObject* BuildPlane(const std::vector<PlanePiece>& pieces) {
    PlaneTreeJsonFormat plane;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const PlanePiece& piece = pieces[i];
      const std::string id = PieceId(static_cast<int>(i));
      // The catalogue entry's part record, and its kind record under the piece's identifier.
      const auto take = [&](auto button, auto kindData, auto& kindList) {
        kindData.PartID = id;
        kindList.push_back(kindData);
        return button.PlanePartButtonData.PlanePartData;
      };
      PlanePartData data;
      switch (piece.button[0]) {
        case 'L': {
          const LiftPartButtonData b = Wing(piece.button);
          data = take(b, b.LiftPartData, plane.LiftParts);
          break;
        }
        case 'R': {
          const RudderPartButtonData b = Rudder(piece.button);
          data = take(b, b.RudderPartData, plane.RudderParts);
          break;
        }
        case 'T': {
          const ThrustPartButtonData b = Thruster(piece.button);
          data = take(b, b.ThrustPartData, plane.ThrustParts);
          break;
        }
        default: {
          const StructuralPartButtonData b = Body(piece.button);
          data = take(b, StructuralPartData{}, plane.StructuralParts);
        }
      }
      data.PartID = id;
      data.ParentID = piece.parent < 0 ? "" : plane.PlaneParts[static_cast<std::size_t>(piece.parent)].PartID;
      data.LocalPosition = piece.position;
      data.LocalRotation = piece.rotation;
      plane.PlaneParts.push_back(data);
    }
    SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane, "test plane");
    ActivePlaneManager::Instance().SetActivePlane(root);
    RunFrames(1);
    return root;
  }
  // The PartID of the piece at `index`.
  static std::string PieceId(int index) { return Id(900 + index); }
  // The part object of a built plane by its piece index.
  static SceneObject* Piece(SceneObject* root, int index) {
    const std::string id = PieceId(index);
    SceneObject* found = nullptr;
    root->VisitSubtree([&](SceneObject& o) {
      if (auto* p = o.GetComponent<PlanePart>(); p && p->data.PartID == id) found = &o;
      return !found;
    });
    return found;
  }
  // A static box of scenery (no part, no children).
  SceneObject* Scenery(Vec3 center, Vec3 size, std::string name = "Scenery") {
    SceneObject* o = scene().CreateObject(std::move(name));
    o->GetTransform().SetPosition(center);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
  }

 private:
  SceneObject* Spawn(SceneObject* ghost, Vec3 at) {
    ghost->GetTransform().SetPosition(at);
    modes().SetTouchMode(TouchMode::PartPlacing, nullptr);
    return ghost;
  }

  TempFolder data_;
};

// Counts the raises of a bus channel with a scene object, remembering the objects.
struct ObjectEventLog {
  std::vector<SceneObject*> objects;
  Subscription subscription;
  explicit ObjectEventLog(SceneObjectEvent& event)
      : subscription(event.Subscribe([this](SceneObject* o) { objects.push_back(o); })) {}
};

}  // namespace sw::test
