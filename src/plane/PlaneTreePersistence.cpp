/*
 * Moves planes between three forms: JSON text on disk, the PlaneTreeJsonFormat record and a tree
 * of live part objects. Loading checks the record, builds the parts loose, links them by ParentID
 * and hands the finished tree to a scene. Capturing walks a live tree and gathers its records,
 * which are checked again before they are written. planePartIDMapping, from PartID to object, is
 * emptied and refilled by each build. PlaneLinks supplies the active plane, and saveLock guards
 * the writing and deleting of plane files.
 */
#include "plane/PlaneTreePersistence.h"

#include <filesystem>

#include "plane/LiftPart.h"
#include "plane/PlaneLinks.h"
#include "plane/PlanePart.h"
#include "plane/RudderPart.h"
#include "plane/StructuralPart.h"
#include "plane/ThrustPart.h"
#include "plane/UtilsPersistence.h"
#include "plane/UtilsPlaneParts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RecordFile.h"
#include "platform/core/RecordText.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"
#include "shared/RunWatchRequest.h"
#include "shared/TextureFile.h"

namespace sw {

SW_REGISTER_COMPONENT(PlaneTreePersistence)

namespace {

// Whether the part's paint file is there but holds another number of bytes than its recorded size
// needs (a missing file is a failure of its own, reported by the reader).
bool PaintFileHasWrongSize(const PartPresentationData& look) {
  // Unpainted parts and names that TextureNameProblem objects to are not judged here, and testing
  // the name first keeps such a name out of the path below.
  if (look.TextureName.empty() || !TextureNameProblem(look.TextureName).empty()) return false;
  const std::filesystem::path file =
      std::filesystem::path(UtilsPersistence::SavedTexturesPath()) / look.TextureName;
  // With an error_code, file_size reports a missing file instead of throwing, so that case ends in
  // false.
  std::error_code error;
  const auto bytes = std::filesystem::file_size(file, error);
  if (error) return false;
  try {
    return bytes != TextureFileByteCount(look.TextureName, look.TextureWidth, look.TextureHeight);
  } catch (const IoError&) {
    return true;  // no size a texture can have
  }
}

// The part's kind component: the one on the object, or a new one (the usual case).
template <class Kind>
Kind& KindComponent(SceneObject& object) {
  if (Kind* existing = object.GetComponent<Kind>()) return *existing;
  return *object.AddComponent<Kind>();
}

// Usable only after the parts were built and while they live: the handle is dereferenced without a
// null test, and at() throws for an unknown PartID.
template <class Record>
SceneObject& ObjectOf(const Record& record, const std::unordered_map<std::string, Handle<SceneObject>>& map) {
  // The records were checked: every kind record names a part that was built.
  return *map.at(record.PartID).Get();
}

}  // namespace

// Without a scene of its own, the component builds into the engine's active scene.
Scene& PlaneTreePersistence::TargetScene() {
  Scene* scene = GetScene();
  return scene ? *scene : Engine::Get().ActiveScene();
}

// ---------------- names ----------------

std::string PlaneTreePersistence::PlaneFilePath(std::string_view folderPath, std::string_view planeName) {
  // The name is checked before it is joined to the folder, so separators and dots never get into
  // the path.
  if (!IsValidPlaneName(planeName))
    throw PlaneNameError("plane name " + Quoted(planeName) +
                         " is refused: a plane name is made of the letters a-z, A-Z and the digits 0-9 only");
  return fs::Join(folderPath, std::string(planeName) + ".json");
}

bool PlaneTreePersistence::IsPlaneNameUnusedAndValid(std::string_view wantedPlaneName) const {
  if (!IsValidPlaneName(wantedPlaneName)) return false;
  // Each listed file counts by its stem, whatever its extension: "Eagle.json" makes "Eagle" taken.
  for (const std::string& file : fs::List(UtilsPersistence::SavedPlanesPath())) {
    if (std::filesystem::path(file).stem().string() == wantedPlaneName) return false;
  }
  return true;
}

// ---------------- loading ----------------

SceneObject* PlaneTreePersistence::LoadSavedPlane(std::string_view planeName, bool setActivePlane) {
  // The loading overloads differ only in folder and defaults (position 0, rotation 0); the work is
  // done in LoadPlane.
  return LoadPlane(UtilsPersistence::SavedPlanesPath(), planeName, Vec2(0), 0, setActivePlane);
}

SceneObject* PlaneTreePersistence::LoadSavedPlane(std::string_view planeName, Vec2 spawnPosition,
                                                  bool setActivePlane) {
  return LoadPlane(UtilsPersistence::SavedPlanesPath(), planeName, spawnPosition, 0, setActivePlane);
}

SceneObject* PlaneTreePersistence::LoadSavedPlane(std::string_view planeName, Vec2 spawnPosition,
                                                  float spawnRotation, bool setActivePlane) {
  return LoadPlane(UtilsPersistence::SavedPlanesPath(), planeName, spawnPosition, spawnRotation,
                   setActivePlane);
}

SceneObject* PlaneTreePersistence::LoadPremadePlane(std::string_view planeName, Vec2 spawnPosition,
                                                    bool setActivePlane) {
  return LoadPlane(UtilsPersistence::SavedPremadePlanesPath(), planeName, spawnPosition, 0, setActivePlane);
}

// Reads and checks a plane without building it, which is also how DeletePictureUnlessUsed looks
// into the other saved planes.
PlaneTreeJsonFormat PlaneTreePersistence::LoadPlaneTreeJson(std::string_view folderPath,
                                                            std::string_view planeName) const {
  const std::string path = PlaneFilePath(folderPath, planeName);
  return ReadPlaneFile(ReadRecordFileText(path), std::string(planeName) + ".json");
}

SceneObject* PlaneTreePersistence::LoadPlane(std::string_view folderPath, std::string_view planeName,
                                             Vec2 spawnPosition, float spawnRotation, bool setActivePlane) {
  // Reading and building come before the active plane is touched: if either throws, the player
  // keeps the plane that was active.
  const PlaneTreeJsonFormat plane = LoadPlaneTreeJson(folderPath, planeName);
  // CreatePlaneFromJsonFormat clears the map only after its validation. Clearing it here too means
  // that a plane refused there leaves no ids of the plane before it.
  planePartIDMapping.clear();
  SceneObject* root = CreatePlaneFromJsonFormat(plane, std::string(planeName) + ".json");
  if (setActivePlane) {
    const PlaneLinks& links = PlaneLinks::Get();
    // The old plane has to go first: after setActivePlane the new root would be the one deleted.
    if (links.deleteActivePlane) links.deleteActivePlane();
    if (links.setActivePlane) links.setActivePlane(root, plane.PlanePresentationData);
  }
  // The build gave the root the position and rotation of its record; the spawn values replace
  // them.
  root->GetTransform().SetPositionAndRotation(Vec3(spawnPosition, 0), QuatFromZ(spawnRotation));
  return root;
}

// ---------------- building ----------------

std::vector<std::unique_ptr<SceneObject>> PlaneTreePersistence::CreatePlanePartObjects(
    const std::vector<PlanePartData>& planePartDatas,
    std::unordered_map<std::string, Handle<SceneObject>>& dictionaryToPopulate) {
  // parts[i] belongs to planePartDatas[i], which CreatePlaneFromJsonFormat relies on. The vector
  // owns the loose objects, so an exception halfway destroys those already made.
  std::vector<std::unique_ptr<SceneObject>> parts;
  parts.reserve(planePartDatas.size());
  for (const PlanePartData& record : planePartDatas) {
    try {
      const SceneObject& prototype =
          UtilsPersistence::LoadPlanePartTemplate(record.TemplateName, record.AssetBundleName);
      // The part is a copy; the template itself stays unchanged for the next part that uses it.
      std::unique_ptr<SceneObject> object = Scene::CloneLoose(prototype);
      PlanePart* part = object->GetComponent<PlanePart>();
      if (!part) part = object->AddComponent<PlanePart>();
      part->SetData(record);
      // The starting scale is read from the clone, because a template can bring a scale other than
      // 1.
      UtilsPlaneParts::ApplyScaling(*object, UtilsPlaneParts::GetCurrentPlanePartScale(*object),
                                    record.LocalScale);
      if (const auto& switchOff = PlaneLinks::Get().switchOffPlacementControls) switchOff(*object);
      if (PaintFileHasWrongSize(record.PartPresentationData)) {
        // Paint whose file is not the size the record says costs the part its paint, not the
        // plane: it wears its template's texture, and painting starts from there.
        Log::Error("part " + Quoted(record.PartID) + " wears its template's texture: the texture file " +
                   Quoted(record.PartPresentationData.TextureName) + " is not " +
                   std::to_string(record.PartPresentationData.TextureWidth) + " x " +
                   std::to_string(record.PartPresentationData.TextureHeight) + " pixels");
      } else {
        UtilsPlaneParts::ApplyPaint(*object, record);
      }
      // Entered only once the part is complete. A repeated PartID would replace the earlier entry,
      // so ids have to be unique by now.
      dictionaryToPopulate[record.PartID] = Handle<SceneObject>(object.get());
      parts.push_back(std::move(object));
    } catch (const std::exception& e) {
      // The part's id goes in front of the reason and the caller adds the source, giving: Plane
      // "X.json" cannot be built: part "id": reason.
      throw PlaneBuildError("part " + Quoted(record.PartID) + ": " + e.what());
    }
  }
  return parts;
}

SceneObject* PlaneTreePersistence::CreatePlaneFromJsonFormat(const PlaneTreeJsonFormat& planeInJson,
                                                             std::string_view sourceName) {
  // Must come first: the steps below use parts[0] and look up each ParentID without handling an
  // empty list or an unknown id themselves.
  ValidatePlaneTree(planeInJson, sourceName);
  planePartIDMapping.clear();
  std::vector<std::unique_ptr<SceneObject>> parts;
  try {
    parts = CreatePlanePartObjects(planeInJson.PlaneParts, planePartIDMapping);
  } catch (const std::exception& e) {
    // The objects behind these handles were destroyed when the exception left
    // CreatePlanePartObjects, so their entries are dropped.
    planePartIDMapping.clear();
    throw PlaneBuildError("Plane " + Quoted(sourceName) + " cannot be built: " + e.what());
  }
  // Link children to parents in file order: siblings keep the order of the file, after the
  // template's own children.
  const auto& records = planeInJson.PlaneParts;
  // A pass of its own, because the linking loop moves the pointers out of `parts` and leaves only
  // parts[0] usable.
  for (std::size_t i = 0; i < records.size(); ++i) {
    Transform& t = parts[i]->GetTransform();
    t.SetLocalPosition(Vec3(records[i].LocalPosition.x, records[i].LocalPosition.y, 0));
    t.SetLocalRotation(PartLocalRotation(records[i].LocalRotation));
  }
  // Record 0 is the root, so linking starts at 1. Parents are found through the map, not through
  // `parts`: with A, B under A and C under B, parts[1] is already empty when C looks for B, but
  // B's handle still leads to it.
  for (std::size_t i = 1; i < records.size(); ++i) {
    SceneObject& parent = *planePartIDMapping.at(records[i].ParentID).Get();
    Scene::AppendLooseChild(parent, std::move(parts[i]));
  }
  // The kind records are set while the plane is still loose, so the components have their data
  // when the plane wakes.
  for (const LiftPartData& record : planeInJson.LiftParts)
    KindComponent<LiftPart>(ObjectOf(record, planePartIDMapping)).SetData(record);
  for (const ThrustPartData& record : planeInJson.ThrustParts)
    KindComponent<ThrustPart>(ObjectOf(record, planePartIDMapping)).SetData(record);
  for (const RudderPartData& record : planeInJson.RudderParts)
    KindComponent<RudderPart>(ObjectOf(record, planePartIDMapping)).SetData(record);
  for (const StructuralPartData& record : planeInJson.StructuralParts)
    KindComponent<StructuralPart>(ObjectOf(record, planePartIDMapping)).SetData(record);
  // The whole plane enters the scene at once and wakes, parents before children.
  return TargetScene().Adopt(std::move(parts[0]));
}

// ---------------- capturing ----------------

std::optional<PlaneTreeJsonFormat> PlaneTreePersistence::CreateJsonFormatFromPlane(SceneObject* rootObject) {
  // The presentation record stays empty here; SavePlane and PlaneFileStep fill it in afterwards.
  return CreateJsonFormatFromPlane(rootObject, PlanePresentationData{});
}

std::optional<PlaneTreeJsonFormat> PlaneTreePersistence::CreateJsonFormatFromPlane(
    SceneObject* rootObject, const PlanePresentationData& data) {
  if (!rootObject) return std::nullopt;
  // PlanePart::GetLatestData reads the rotation from the scene, so a deflected rudder would be
  // saved at its deflected angle. Capturing therefore changes the live plane: its rudders are set
  // to 0 and not turned back.
  for (RudderPart* rudder : rootObject->GetComponentsInChildren<RudderPart>(true))
    rudder->SetRudderRotation(0);
  PlaneTreeJsonFormat plane;
  // The builder takes the first part record as the root, so the walk has to reach the root object
  // before its children.
  rootObject->VisitSubtree([&](SceneObject& o) {
    // All components are looked at, since a PlanePart and its kind component sit on the same
    // object and each adds a record to its own list. Other components add nothing.
    for (const auto& c : o.Components()) {
      Component* component = c.get();
      if (auto* part = dynamic_cast<PlanePart*>(component)) {
        plane.PlaneParts.push_back(part->GetLatestData());
      } else if (auto* lift = dynamic_cast<LiftPart*>(component)) {
        plane.LiftParts.push_back(lift->GetLatestData());
      } else if (auto* thrust = dynamic_cast<ThrustPart*>(component)) {
        plane.ThrustParts.push_back(thrust->GetLatestData());
      } else if (auto* rudder = dynamic_cast<RudderPart*>(component)) {
        plane.RudderParts.push_back(rudder->GetLatestData());
      } else if (auto* structural = dynamic_cast<StructuralPart*>(component)) {
        plane.StructuralParts.push_back(structural->GetLatestData());
      }
    }
    return true;
  });
  plane.PlanePresentationData = data;
  return plane;
}

// ---------------- saving and deleting ----------------

SceneObject* PlaneTreePersistence::SavePlane(SceneObject* planeRoot,
                                             const PlanePresentationData& planePresentationData) {
  // The root is returned whether or not a file is written, so the result does not tell the two
  // cases apart.
  if (!planeRoot || planePresentationData.PlaneName.empty()) return planeRoot;  // a new plane: not yet named
  auto plane = CreateJsonFormatFromPlane(planeRoot);
  // Has to be set before the next call, which takes the file name from it. The optional holds a
  // plane here, as planeRoot was tested above.
  plane->PlanePresentationData = planePresentationData;
  SavePlane(*plane);
  return planeRoot;
}

// Saves the active plane under the given presentation record, which is how a plane without a
// record of its own can get its first file. Returns nullptr when no plane is active.
SceneObject* PlaneTreePersistence::SavePlane(const PlanePresentationData& planePresentationData) {
  const auto& activeRoot = PlaneLinks::Get().activePlaneRoot;
  SceneObject* root = activeRoot ? activeRoot() : nullptr;
  if (!root) return nullptr;
  return SavePlane(root, planePresentationData);
}

// Saves the active plane under the record it already has: nullptr means there is no active plane,
// while a root can also come back with nothing written.
SceneObject* PlaneTreePersistence::SavePlane() {
  const PlaneLinks& links = PlaneLinks::Get();
  SceneObject* root = links.activePlaneRoot ? links.activePlaneRoot() : nullptr;
  if (!root) return nullptr;
  const PlanePresentationData* presentation =
      links.activePlanePresentation ? links.activePlanePresentation() : nullptr;
  if (!presentation) return root;  // a new plane, never saved: nothing to write
  return SavePlane(root, *presentation);
}

void PlaneTreePersistence::SavePlane(const PlaneTreeJsonFormat& planeTreeJson) {
  const std::string& name = planeTreeJson.PlanePresentationData.PlaneName;
  const std::string folder = UtilsPersistence::SavedPlanesPath();
  // The name, the tree and the text are all dealt with before the disk is touched, so a refused
  // plane leaves the earlier file as it was. A watched run meets the same errors, as its early
  // return comes later.
  const std::string path = PlaneFilePath(folder, name);
  // Never write a file that the game would refuse to load again.
  ValidatePlaneTree(planeTreeJson, name + ".json");
  const std::string text = WriteRecordText(planeTreeJson);
  // A watched run flies a copy of a plane: what happens to it is not the player's plane's.
  if (RunWatchRequest::Watching()) return;
  // Held for the disk work only; DeletePlane takes the same lock, so a save and a delete cannot
  // interleave.
  std::lock_guard lock(saveLock);
  fs::CreateDirectories(folder);
  fs::WriteTextAtomic(path, text);
}

// Captures and checks like SavePlane, but hands path and text to ChangeJournal::WriteStep instead
// of writing through fs. A null root throws here, and an empty name is not skipped but goes on to
// the name check in PlaneFilePath.
JournalFileStep PlaneTreePersistence::PlaneFileStep(SceneObject* planeRoot,
                                                    const PlanePresentationData& planePresentationData) {
  if (!planeRoot) throw PlaneFileError("There is no plane to save");
  auto plane = CreateJsonFormatFromPlane(planeRoot);
  plane->PlanePresentationData = planePresentationData;
  const std::string& name = planePresentationData.PlaneName;
  const std::string path = PlaneFilePath(UtilsPersistence::SavedPlanesPath(), name);
  ValidatePlaneTree(*plane, name + ".json");
  return ChangeJournal::WriteStep(path, WriteRecordText(*plane));
}

void PlaneTreePersistence::DeletePlane(std::string_view planeName) {
  // Built before the watch test, so a refused name throws in a watched run as well.
  const std::string path = PlaneFilePath(UtilsPersistence::SavedPlanesPath(), planeName);
  if (RunWatchRequest::Watching()) return;  // a watched plane falling apart is no player's loss
  bool deleted = false;
  {
    std::lock_guard lock(saveLock);
    // False both for a file that is not there and for one that could not be deleted; in either
    // case the picture stays and no event is raised.
    deleted = fs::Exists(path) && fs::Delete(path);
  }
  if (!deleted) return;
  // Runs after the plane's file is gone: while that file existed, its own ButtonIconName could
  // count as a use and keep the picture. The lock is released by now, so listeners of the event
  // run without it.
  DeletePictureUnlessUsed(planeName);
  EventAggregator::Instance().SavedPlaneDeletedEvent.Invoke();
}

void PlaneTreePersistence::DeletePictureUnlessUsed(std::string_view planeName) const {
  const std::string picture = GlobalNames::PlanePictureName(planeName);
  const std::string path = fs::Join(UtilsPersistence::SavedTexturesPath(), picture);
  if (!fs::Exists(path)) return;
  // Another saved plane may have taken the picture as its own icon: it stays for that one.
  const std::string folder = UtilsPersistence::SavedPlanesPath();
  // The first plane that names the picture ends the search and the picture stays.
  for (const std::string& file : fs::List(folder, "*.json")) {
    try {
      // Cuts the 5 characters of ".json", so "Eagle.json" is loaded as "Eagle". A file name that
      // PlaneFilePath refuses throws and is passed over like an unreadable file.
      if (LoadPlaneTreeJson(folder, file.substr(0, file.size() - 5)).PlanePresentationData.ButtonIconName ==
          picture)
        return;
    } catch (const std::exception&) {
      // An unreadable plane file names nothing.
    }
  }
  if (!fs::Delete(path))
    Log::Warning("the picture of the plane " + std::string(planeName) + " could not be deleted");
}

}  // namespace sw
