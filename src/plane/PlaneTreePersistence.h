#pragma once
// The plane store: turns plane files and plane records into trees of part objects and back,
// checks plane names, and writes, reads and deletes the player's plane files.
//
// Building is all or nothing: the part objects are put together outside the scene and enter it
// only when the whole plane stands, so a build that fails (a bad record, a missing template or
// texture) leaves nothing behind. Part objects are created from their templates; children are
// linked to their parents in file order, after the template's own children (the markers).
//
// Every path built from a plane name passes the name rule first (letters and digits only), so a
// name read from a file can never reach another folder. File writes and deletes run one at a time
// under saveLock, and each write replaces the file atomically.
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/ChangeJournal.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Service.h"
#include "shared/PlaneRecords.h"

namespace sw {

class SceneObject;

// A plane name that fails the name rule, given where a file path would be built from it.
class PlaneNameError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A plane whose records are sound but which cannot be built here (a missing template or texture).
class PlaneBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PlaneTreePersistence : public Service<PlaneTreePersistence> {
 public:
  SW_COMPONENT(PlaneTreePersistence)

  // Held around every write and delete of a plane file.
  std::mutex saveLock;
  // PartID → part object of the plane built last (filled while a plane is being built).
  std::unordered_map<std::string, Handle<SceneObject>> planePartIDMapping;

  // ---- names ----
  // A new plane's name: letters and digits only (^[a-zA-Z0-9]+$), and no file directly in the
  // saved-planes folder (any extension) has exactly that name before its extension.
  bool IsPlaneNameUnusedAndValid(std::string_view wantedPlaneName) const;
  // `folderPath`/`planeName`.json; throws PlaneNameError when the name is not letters and digits.
  static std::string PlaneFilePath(std::string_view folderPath, std::string_view planeName);

  // ---- loading ----
  // Loads SavedPlanes/<planeName>.json and places its root at (spawnPosition, 0), turned by
  // spawnRotation degrees about z. With setActivePlane the old active plane is deleted and the new
  // one becomes active with the file's presentation record. Throws IoError for a missing or
  // unreadable file, PlaneFileError for a damaged one, PlaneNameError for a bad name,
  // PlaneBuildError when a template or texture is missing.
  SceneObject* LoadSavedPlane(std::string_view planeName, bool setActivePlane);
  SceneObject* LoadSavedPlane(std::string_view planeName, Vec2 spawnPosition, bool setActivePlane);
  SceneObject* LoadSavedPlane(std::string_view planeName, Vec2 spawnPosition, float spawnRotation,
                              bool setActivePlane);
  // The same from the premade-planes folder (the plane shop).
  SceneObject* LoadPremadePlane(std::string_view planeName, Vec2 spawnPosition, bool setActivePlane);
  // The loader the others call.
  SceneObject* LoadPlane(std::string_view folderPath, std::string_view planeName, Vec2 spawnPosition,
                         float spawnRotation, bool setActivePlane);
  // Reads and checks `folderPath`/`planeName`.json.
  PlaneTreeJsonFormat LoadPlaneTreeJson(std::string_view folderPath, std::string_view planeName) const;

  // ---- building ----
  // Builds the plane in the store's scene and returns its root (the part of PlaneParts[0]), placed
  // at the origin. The records are checked first (ValidatePlaneTree); `sourceName` names them in
  // messages. Throws PlaneFileError or PlaneBuildError; nothing is left in the scene then.
  SceneObject* CreatePlaneFromJsonFormat(const PlaneTreeJsonFormat& planeInJson,
                                         std::string_view sourceName = "plane records");
  // The first half of a build: one part object per record, in no scene, from its template, with
  // its PlanePart holding the record, its scale applied, its placement controls off and its
  // paint on; each is entered in `dictionaryToPopulate` by PartID. The objects are returned in
  // record order; they are not linked to one another yet.
  std::vector<std::unique_ptr<SceneObject>> CreatePlanePartObjects(
      const std::vector<PlanePartData>& planePartDatas,
      std::unordered_map<std::string, Handle<SceneObject>>& dictionaryToPopulate);

  // ---- capturing ----
  // Puts every rudder back to its rest deflection, then gathers the records of every part under
  // `rootObject` in depth-first order (parents before children, siblings in order). The
  // presentation record is `data`, or a fresh one (name "", icon "", camera distance 1.5). None for
  // a null root.
  std::optional<PlaneTreeJsonFormat> CreateJsonFormatFromPlane(SceneObject* rootObject);
  std::optional<PlaneTreeJsonFormat> CreateJsonFormatFromPlane(SceneObject* rootObject,
                                                               const PlanePresentationData& data);

  // ---- saving and deleting ----
  // Captures the plane under `planeRoot` with `planePresentationData` and writes it to
  // SavedPlanes/<PlaneName>.json. A plane without a name (a new plane) is not written. Returns
  // planeRoot.
  SceneObject* SavePlane(SceneObject* planeRoot, const PlanePresentationData& planePresentationData);
  // The same for the active plane (nothing without one); returns its root or nullptr.
  SceneObject* SavePlane(const PlanePresentationData& planePresentationData);
  // The active plane with its own presentation record. A new plane (no presentation record, or an
  // empty name) and the lack of an active plane write nothing. Returns the root or nullptr.
  SceneObject* SavePlane();
  // Writes a captured plane to SavedPlanes/<PlaneName>.json, replacing any earlier file in one
  // step. Throws PlaneNameError for a bad name, PlaneFileError for records that would not load
  // again, RecordError for a number that is not finite; no file is touched then.
  void SavePlane(const PlaneTreeJsonFormat& planeTreeJson);

  // The journal step that writes the plane under `planeRoot` as `planePresentationData` to
  // SavedPlanes/<PlaneName>.json (checked as SavePlane checks it), for a change that also moves
  // money. Throws PlaneNameError, PlaneFileError or RecordError as SavePlane does.
  JournalFileStep PlaneFileStep(SceneObject* planeRoot, const PlanePresentationData& planePresentationData);

  // Deletes SavedPlanes/<planeName>.json, and the picture drawn of it when it was bought unless
  // another saved plane shows that picture as its icon, then raises SavedPlaneDeletedEvent;
  // without such a file, nothing happens. Throws PlaneNameError for a bad name.
  void DeletePlane(std::string_view planeName);
  // Deletes the picture drawn of `planeName` when it was bought, unless another saved plane shows
  // it as its icon (a sale calls it once the plane file is gone).
  void DeletePictureUnlessUsed(std::string_view planeName) const;

 private:
  Scene& TargetScene();
};

}  // namespace sw
