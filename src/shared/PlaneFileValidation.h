#pragma once
// Reading plane files that may have been damaged, edited by hand or downloaded: every fault is
// refused with a message that names the file, says what is wrong and what to do.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Record.h"
#include "shared/PlaneRecords.h"
#include "shared/TextureFile.h"

namespace sw {

// A plane file (or plane record) that cannot be used.
class PlaneFileError : public RecordError {
 public:
  using RecordError::RecordError;
};

// The most parts a plane may have, and the most levels its part tree may nest (the root is level
// 1). Far above any plane a player builds; they keep a hostile file from stalling or exhausting
// the game.
inline constexpr std::size_t kMaxPlaneParts = 2000;
inline constexpr std::size_t kMaxPlaneDepth = 256;

// The largest texture side a part record may name is the texture files' own, kMaxTextureSide
// (plane/TextureFile.h), so a record never names a texture that cannot be read.

// True for a name that stays a single file inside its folder: not empty, not "." or "..", and no
// '/', '\\', ':' or control characters. Names from files that become file names must pass this.
bool IsSafeFileName(std::string_view name);

// The plane name rule's spelling part: not empty, only ASCII letters and digits (^[a-zA-Z0-9]+$).
// Whether a saved plane already uses the name is asked of the plane store.
bool IsValidPlaneName(std::string_view name);

// Parses a plane file's text and checks it (ValidatePlaneTree). `fileName` ("Foo.json") appears in
// every message. Throws PlaneFileError.
PlaneTreeJsonFormat ReadPlaneFile(std::string_view text, std::string_view fileName);

// Checks that the records form one plane: at least one part; unique, non-empty PartIDs; every part
// in at most one kind list and every kind record naming a part; the first part is the root (no
// ParentID) and is the only part without one; every ParentID names a part and no ParentIDs form a
// cycle; at most kMaxPlaneParts parts nested at most kMaxPlaneDepth levels; every LocalScale
// component is positive and finite; texture sizes in 0..kMaxTextureSide;
// TemplateName, AssetBundleName, TextureName, PlaneName and ButtonIconName empty or safe file names.
// Throws PlaneFileError naming `fileName`.
void ValidatePlaneTree(const PlaneTreeJsonFormat& plane, std::string_view fileName);

// What is wrong with one part record on its own (names, scale, texture size), or "" when nothing
// is. Shared with the catalogue readers, which wrap it in their own message.
std::string FindPlanePartDataProblem(const PlanePartData& part);

}  // namespace sw
