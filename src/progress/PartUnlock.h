#pragma once
// Level rewards. The static operations make a rewarded item available in the player's files: they
// set the Unlocked flag of a part-button or premade-plane button file, or copy a rewarded plane
// into the saved planes. The component sits in a level scene and gives the level's reward when
// the level is won.
//
// Reward names (Unlockable.PartName) come from downloadable files: each must be one plain file
// name. Anything with a separator, "..", ':' or a control character is refused with IoError
// before a path is built from it.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "shared/PlayerDataRecords.h"

namespace sw {

class AudioSource;
class ParticleSystem;
class SceneObject;
class Text;

// What the reward display shows of an item: the template (or plane) to create and how far in
// front of the camera.
struct RewardDisplayData {
  std::string templateName;      // part template, or the plane's name for the two plane types
  std::string assetBundleName;   // bundle of the part template; "" = built in (and for planes)
  float displayDistance = 1.5f;  // world units in front of the camera, typically 1 to 3
};

class PartUnlock : public Component {
 public:
  SW_COMPONENT(PartUnlock)

  // Seconds of game time between a won level's unlock and the reward display.
  static constexpr float kDisplayDelay = 1.5f;
  // How the item turns on its stand, degrees per second about its own y and z.
  static constexpr float kYawSpeed = 20;
  static constexpr float kRollSpeed = 5;
  // The particles burst this far behind the item, world units.
  static constexpr float kParticlesBehind = 2.5f;

  // ---- file operations ----

  // Makes the item available:
  //   Lift, Thrust, Structural, Rudder: sets PlanePartButtonData.Unlocked in the part-button file;
  //   PremadePlane: sets Unlocked in the premade-plane button file;
  //   RewardedPlane: copies SavedPlanes/RewardedPlanes/<name>.json to SavedPlanes/<name>.json,
  //   unless the player already has a saved plane of that name (it may have been changed and
  //   paid for; it is kept).
  // Any extension of `partName` is ignored. Files are replaced atomically. A missing or damaged
  // file throws (IoError, CatalogueFileError, PlaneFileError) and changes nothing.
  static void UnlockPart(UnlockType unlockType, std::string_view partName);

  // The file that holds the item's availability: <name>.json in the saved part-button folder of
  // the kind, the saved premade-plane button folder, or the saved planes folder (RewardedPlane).
  static std::string GetJsonFilePath(UnlockType unlockType, std::string_view partName);

  // `partName` without its extension ("L_Wing.json" -> "L_Wing"). Throws IoError for a name that
  // is not one plain file name.
  static std::string RewardFileName(std::string_view partName);

  // "New Plane: <name>" (RewardedPlane), "Plane Shop: <PlaneName of the button file>"
  // (PremadePlane), otherwise "Unlocked Part: <NameText of the part-button file>" (<name> when
  // the entry has no NameText). Reads the button file.
  static std::string GetRewardText(UnlockType unlockType, std::string_view partName);

  // Parts: the button file's TemplateName, AssetBundleName and DisplayCameraDistance.
  // PremadePlane: the button file's PlaneName and DisplayCameraDistance. RewardedPlane: the
  // rewarded plane file's presentation PlaneName and DisplayCameraDistance.
  static RewardDisplayData GetPartDisplayData(UnlockType unlockType, std::string_view partName);

  // ---- the level scene's reward ----

  void Reflect(FieldVisitor& v) override;

  // Before its first frame: listens for LevelEndedEvent and reads the reward of the level named
  // like the active scene. A level already completed, one that rewards nothing, or one that the
  // progress does not list leaves nothing to do: the component destroys its own object.
  void Start() override;

  // LevelEndedEvent: when the level was won, the reward is unlocked at once and shown
  // kDisplayDelay seconds later. A lost level changes nothing. The reward is given once.
  void UnlockAfterDelay(bool levelCompleted);

  // Shows the reward: plays the sound and the particles, shows the reward text, creates the item
  // and turns it on its stand displayDistanceFromCamera in front of the camera, the item, the
  // stand and the particles riding with the camera. Then raises UnlockDisplayRequested. An item
  // that cannot be built is logged; the sound, particles and text still show.
  void DisplayUnlockedPart();
  // The item on show, in the scene, colliders off: a rewarded plane is loaded from the saved
  // planes (it has just been copied there) at the origin and made the active plane; a premade
  // plane from its button file's PlaneName, also made active; a part from its template, with its
  // placement controls off. Throws when it cannot be built (nothing is left in the scene then).
  SceneObject* CreateDisplayObject();

  // Raised by DisplayUnlockedPart with this component, whose fields say what was shown.
  Event<PartUnlock&> UnlockDisplayRequested;

  // Scene-set: the reward's particles, sound and text (each optional), and the stand the item
  // turns on (optional; placed under the item).
  ObjectRef<ParticleSystem> rewardParticle;
  ObjectRef<AudioSource> audioSource;
  ObjectRef<Text> displayText;
  ObjectRef<SceneObject> stand;
  float standDrop = 0.14f;  // the stand's top below the item's centre, per world unit of distance
  // The stand is made for an item this far away (world units) and scaled with the distance, so
  // it looks the same size under every item.
  static constexpr float kStandDistance = 3;

  // The item being shown, or none.
  Handle<SceneObject> displayObject;

  // The level's reward, read when the component starts.
  UnlockType unlockType = UnlockType::Lift;
  std::string partName;                    // without extension
  std::string rewardText;                  // see GetRewardText; "" when the lookup failed
  std::string templateName;                // see RewardDisplayData
  std::string assetBundleName;             // see RewardDisplayData
  float displayDistanceFromCamera = 1.5f;  // world units

 private:
  Routine TurnOnStand();
  bool rewardGiven_ = false;
};

}  // namespace sw
