// PartUnlock's file operations: the reward's file, setting its Unlocked flag, copying a rewarded
// plane, and what the reward display reads of it.
#include "platform/core/Log.h"
#include "platform/core/RecordFile.h"
#include "platform/core/Storage.h"
#include "progress/PartUnlock.h"
#include "shared/CatalogueRecords.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {

const std::string& Persistent() {
  return PersistentDirectory::Path();
}

// RewardedPlane maps to the player's own saved planes, where the copy lands; the plane it is
// copied from is found by RewardedPlaneSource. A value that matches no case reaches the throw, so
// no path is ever built on an empty folder.
std::string FolderOf(UnlockType type) {
  switch (type) {
    case UnlockType::Lift:
      return GlobalNames::SavedLiftButtonsPath(Persistent());
    case UnlockType::Thrust:
      return GlobalNames::SavedThrustButtonsPath(Persistent());
    case UnlockType::Structural:
      return GlobalNames::SavedStructuralButtonsPath(Persistent());
    case UnlockType::Rudder:
      return GlobalNames::SavedRudderButtonsPath(Persistent());
    case UnlockType::PremadePlane:
      return GlobalNames::SavedPremadePlaneButtonsPath(Persistent());
    case UnlockType::RewardedPlane:
      return GlobalNames::SavedPlanesPath(Persistent());
  }
  throw RecordError("Unlock type " + std::to_string(static_cast<int>(type)) +
                    " is not one of Lift, Thrust, Structural, Rudder, PremadePlane or RewardedPlane");
}

// `name` has to come from RewardFileName, already checked and without its extension, because it is
// joined to the folder as it is.
std::string RewardedPlaneSource(const std::string& name) {
  return fs::Join(GlobalNames::SavedRewardedPlanesPath(Persistent()), name + ".json");
}

// The button record of a part kind, read and checked.
template <class Kind>
Kind ReadKindButton(const std::string& path, const std::string& fileName) {
  return ReadCatalogueFile<Kind>(ReadRecordFileText(path), fileName);
}

// The choice is made at compile time, because a record lacks one of the two members and the branch
// not taken would not compile. The part records hold the flag inside their PlanePartButtonData; a
// record without that member holds it directly.
template <class Record>
bool& UnlockedFlag(Record& record) {
  if constexpr (requires { record.PlanePartButtonData; })
    return record.PlanePartButtonData.Unlocked;
  else
    return record.Unlocked;
}

// Reads the record, sets its Unlocked flag and writes the whole record back in one step. A file
// whose flag is already set is left untouched.
template <class Record>
void SetUnlocked(const std::string& path, const std::string& fileName) {
  Record record = ReadKindButton<Record>(path, fileName);
  // This has to stay a reference: the assignment below must change `record` itself, which is what
  // gets written back. A copied bool would leave the file locked.
  bool& unlocked = UnlockedFlag(record);
  // UnlockRewardsForCompletedLevels repeats the rewards of completed levels, so a part that is
  // already unlocked costs a read but no write.
  if (unlocked) return;
  unlocked = true;
  fs::WriteTextAtomic(path, WriteRecord(record));
}

// Each kind is parsed as its own record type and only the shared button data is returned. The two
// plane types have no such data here, so they take the default case and throw.
PlanePartButtonData ReadPartButton(UnlockType type, const std::string& path, const std::string& fileName) {
  switch (type) {
    case UnlockType::Lift:
      return ReadKindButton<LiftPartButtonData>(path, fileName).PlanePartButtonData;
    case UnlockType::Thrust:
      return ReadKindButton<ThrustPartButtonData>(path, fileName).PlanePartButtonData;
    case UnlockType::Structural:
      return ReadKindButton<StructuralPartButtonData>(path, fileName).PlanePartButtonData;
    case UnlockType::Rudder:
      return ReadKindButton<RudderPartButtonData>(path, fileName).PlanePartButtonData;
    default:
      break;
  }
  throw RecordError("Unlock type " + std::string(UnlockTypeName(type)) + " does not name a part-button file");
}

void CopyRewardedPlane(const std::string& name) {
  const std::string target = PartUnlock::GetJsonFilePath(UnlockType::RewardedPlane, name);
  // This test comes before the reward is read, so a second win neither overwrites the player's
  // changes to the plane nor needs the reward file.
  if (fs::Exists(target)) {
    Log::Info("Rewarded plane " + Quoted(name) +
              ": the saved plane of that name is kept as the player left it");
    return;
  }
  const std::string source = RewardedPlaneSource(name);
  // The text is kept because it is written out unchanged below; the parsed record serves only as a
  // check and is discarded.
  const std::string text = ReadRecordFileText(source);
  ReadPlaneFile(text, name + ".json");  // a damaged reward never becomes one of the player's planes
  fs::CreateDirectories(GlobalNames::SavedPlanesPath(Persistent()));
  fs::WriteTextAtomic(target, text);
}

}  // namespace

// The given name may carry an extension or not: "Wing.json" and "Wing" both give "Wing". The check
// runs on the full name, before anything is cut off.
std::string PartUnlock::RewardFileName(std::string_view partName) {
  if (!fs::IsPlainFileName(partName) || !IsSafeFileName(partName))
    throw IoError("Reward name " + Quoted(partName) +
                  " is not a plain file name; a level reward names one file, without '/', '\\', ':' or '..'");
  std::string name(partName);
  // The `dot > 0` test keeps a name that begins with its only dot from being cut down to nothing.
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string PartUnlock::GetJsonFilePath(UnlockType unlockType, std::string_view partName) {
  return fs::Join(FolderOf(unlockType), RewardFileName(partName) + ".json");
}

// The runtime type selects the record type at compile time. It has to match the file's kind, since
// SetUnlocked writes the whole record back and not just the flag. A rewarded plane has no flag to
// set; it is unlocked by being copied.
void PartUnlock::UnlockPart(UnlockType unlockType, std::string_view partName) {
  const std::string name = RewardFileName(partName);
  const std::string path = GetJsonFilePath(unlockType, name);
  const std::string fileName = name + ".json";
  switch (unlockType) {
    case UnlockType::Lift:
      return SetUnlocked<LiftPartButtonData>(path, fileName);
    case UnlockType::Thrust:
      return SetUnlocked<ThrustPartButtonData>(path, fileName);
    case UnlockType::Structural:
      return SetUnlocked<StructuralPartButtonData>(path, fileName);
    case UnlockType::Rudder:
      return SetUnlocked<RudderPartButtonData>(path, fileName);
    case UnlockType::PremadePlane:
      return SetUnlocked<PremadePlaneButtonData>(path, fileName);
    case UnlockType::RewardedPlane:
      return CopyRewardedPlane(name);
  }
}

// A rewarded plane's text needs no file, only the name. The other types read their button file,
// and a failure there propagates to the caller.
std::string PartUnlock::GetRewardText(UnlockType unlockType, std::string_view partName) {
  const std::string name = RewardFileName(partName);
  switch (unlockType) {
    case UnlockType::RewardedPlane:
      return "New Plane: " + name;
    case UnlockType::PremadePlane: {
      const auto button =
          ReadKindButton<PremadePlaneButtonData>(GetJsonFilePath(unlockType, name), name + ".json");
      return "Plane Shop: " + button.PlaneName;
    }
    default: {
      // The name the shop shows for the part; the file name only when the entry has none.
      const auto button = ReadPartButton(unlockType, GetJsonFilePath(unlockType, name), name + ".json");
      return "Unlocked Part: " + (button.NameText.empty() ? name : button.NameText);
    }
  }
}

RewardDisplayData PartUnlock::GetPartDisplayData(UnlockType unlockType, std::string_view partName) {
  const std::string name = RewardFileName(partName);
  const std::string fileName = name + ".json";
  switch (unlockType) {
    case UnlockType::PremadePlane: {
      const auto button = ReadKindButton<PremadePlaneButtonData>(GetJsonFilePath(unlockType, name), fileName);
      return {button.PlaneName, "", button.DisplayCameraDistance};
    }
    // Reads the reward's own file, not the player's saved plane of that name, so the display works
    // before the copy is made and does not show the player's later edits.
    case UnlockType::RewardedPlane: {
      const auto plane = ReadPlaneFile(ReadRecordFileText(RewardedPlaneSource(name)), fileName);
      return {plane.PlanePresentationData.PlaneName, "", plane.PlanePresentationData.DisplayCameraDistance};
    }
    default: {
      const auto button = ReadPartButton(unlockType, GetJsonFilePath(unlockType, name), fileName);
      return {button.PlanePartData.TemplateName, button.PlanePartData.AssetBundleName,
              button.DisplayCameraDistance};
    }
  }
}

}  // namespace sw
