/*
 * Turns the text of a plane file into records and refuses it with a PlaneFileError at the first
 * problem found. ReadPlaneFile passes ValidatePlaneTree to the shared record reader as its check.
 * Validation goes from the whole to the links: size limits and plane names, the PartID index, each
 * part on its own, the kind lists, then the tree. The last two steps look PartIDs up in that
 * index, so they rely on it having refused empty and repeated ones.
 */
#include "shared/PlaneFileValidation.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/RecordFile.h"
#include "platform/core/RecordText.h"

namespace sw {
namespace {

// How the messages about these files read.
constexpr RecordFileKind kPlaneFile{"Plane file", "; the file is damaged or not a plane file",
                                    " is not a readable plane file"};

// Returns the problem instead of throwing, so that FindPlanePartDataProblem can hand it on and
// each caller can add its own prefix. Empty is accepted first because these members are optional,
// while IsSafeFileName refuses an empty name.
std::string NameProblem(std::string_view member, std::string_view value) {
  if (value.empty() || IsSafeFileName(value)) return "";
  return std::string(member) + " " + Quoted(value) +
         " is not a plain file name; it must not contain '/', '\\', ':' or be '..'";
}

[[noreturn]] void Fail(std::string_view fileName, const std::string& problem) {
  throw PlaneFileError("Plane file " + Quoted(fileName) + ": " + problem);
}

// Maps each PartID to the index of its PlanePartData; refuses empty and repeated identifiers.
std::unordered_map<std::string, std::size_t> IndexParts(const PlaneTreeJsonFormat& plane,
                                                        std::string_view fileName) {
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < plane.PlaneParts.size(); ++i) {
    const std::string& id = plane.PlaneParts[i].PartID;
    if (id.empty())
      Fail(fileName, "PlaneParts[" + std::to_string(i) + "] has no PartID; every part needs its own PartID");
    // emplace leaves an existing entry alone and reports false, so a repeated PartID is caught
    // here rather than silently pointing at the later part.
    if (!index.emplace(id, i).second)
      Fail(fileName, "PartID " + Quoted(id) + " appears twice; every part needs its own PartID");
  }
  return index;
}

// Counts, per part, the kind records that name it; refuses kind records naming no part.
template <class KindRecord>
void CountKindRecords(const std::vector<KindRecord>& records, const char* listName,
                      const std::unordered_map<std::string, std::size_t>& index, std::vector<int>& counts,
                      std::string_view fileName) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto found = index.find(records[i].PartID);
    if (found == index.end())
      Fail(fileName, std::string(listName) + "[" + std::to_string(i) + "] names PartID " +
                         Quoted(records[i].PartID) +
                         ", which is not in PlaneParts; remove the record or add the part");
    // Counted by the part's position in PlaneParts, so a part named in two lists and a part named
    // twice in one list both reach 2.
    ++counts[found->second];
  }
}

void CheckKindLists(const PlaneTreeJsonFormat& plane,
                    const std::unordered_map<std::string, std::size_t>& index, std::string_view fileName) {
  // One vector is shared by the four calls below; separate counts per list would miss a part that
  // is, say, both in ThrustParts and in LiftParts.
  std::vector<int> counts(plane.PlaneParts.size(), 0);
  CountKindRecords(plane.ThrustParts, "ThrustParts", index, counts, fileName);
  CountKindRecords(plane.LiftParts, "LiftParts", index, counts, fileName);
  CountKindRecords(plane.StructuralParts, "StructuralParts", index, counts, fileName);
  CountKindRecords(plane.RudderParts, "RudderParts", index, counts, fileName);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    // A part with no kind record is a plain part (its template's own components only); two kind
    // records would give one part two behaviours.
    const std::string& id = plane.PlaneParts[i].PartID;
    if (counts[i] > 1)
      Fail(fileName, "part " + Quoted(id) + " has " + std::to_string(counts[i]) +
                         " kind records; every part needs exactly one");
  }
}

void CheckTree(const PlaneTreeJsonFormat& plane, const std::unordered_map<std::string, std::size_t>& index,
               std::string_view fileName) {
  const auto& parts = plane.PlaneParts;
  // Reads parts[0] unchecked: ValidatePlaneTree has already refused an empty list.
  if (!parts[0].ParentID.empty())
    Fail(fileName, "the first part " + Quoted(parts[0].PartID) + " has ParentID " +
                       Quoted(parts[0].ParentID) +
                       "; the first record is the root and must have an empty ParentID");
  // Parent indices by part index. The root's entry stays 0 but is not followed, because its level
  // is known before the first walk.
  std::vector<std::size_t> parent(parts.size(), 0);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].ParentID.empty())
      Fail(fileName, "part " + Quoted(parts[i].PartID) +
                         " has no ParentID but is not the first record; only the root may lack a parent");
    const auto found = index.find(parts[i].ParentID);
    if (found == index.end())
      Fail(fileName, "part " + Quoted(parts[i].PartID) + " has ParentID " + Quoted(parts[i].ParentID) +
                         ", which names no part; attach it to a part of this plane");
    parent[i] = found->second;
  }
  // Walk each part up towards the root; a walk that comes back to a part on its current path has
  // found a cycle. Parts already known to reach the root (their level known: the root is level 1)
  // end a walk early, so this is linear.
  constexpr std::size_t kUnvisited = 0;
  // The largest size_t, which cannot be mistaken for a real level: those stop at kMaxPlaneDepth.
  constexpr std::size_t kOnPath = static_cast<std::size_t>(-1);
  std::vector<std::size_t> level(parts.size(), kUnvisited);
  level[0] = 1;
  std::vector<std::size_t> path;
  for (std::size_t start = 1; start < parts.size(); ++start) {
    path.clear();
    std::size_t at = start;
    // Parents may come later in the list than their children. If part 1 hangs on part 2 and part 2
    // on the root, the walk from 1 collects the path 1, 2 and stops at the root; the later walk
    // from 2 then ends at once.
    while (level[at] == kUnvisited) {
      level[at] = kOnPath;
      path.push_back(at);
      at = parent[at];
    }
    // Earlier walks replaced all their marks with levels, so a mark met here belongs to this walk.
    // With 1 under 2, 2 under 3 and 3 under 2, the walk from 1 stops at 2, a part that is on the
    // cycle itself.
    if (level[at] == kOnPath)
      Fail(fileName,
           "the ParentIDs of part " + Quoted(parts[at].PartID) +
               " lead back to itself; a part cannot be its own ancestor, so link the parts to the root");
    // Backwards, because a level is its parent's plus one and the part nearest the root was pushed
    // last. For the path 1, 2 above, part 2 gets level 2 and then part 1 gets level 3.
    for (auto p = path.rbegin(); p != path.rend(); ++p) {
      level[*p] = level[parent[*p]] + 1;
      // Level 256 passes and 257 is refused.
      if (level[*p] > kMaxPlaneDepth)
        Fail(fileName, "part " + Quoted(parts[*p].PartID) + " is " + std::to_string(level[*p]) +
                           " levels below the root; a plane may nest at most " +
                           std::to_string(kMaxPlaneDepth) + " levels of parts");
    }
  }
}

}  // namespace

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    // Plain char may be signed; without the cast the bytes of a non-ASCII UTF-8 letter could be
    // negative, fall below 0x20 and be refused as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

bool IsValidPlaneName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    // Spelled-out ranges keep the rule independent of the locale: "Foo2" passes, "Foo 2" and
    // "Foo_2" do not.
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

// Reports only the first problem, in the order names, scale, texture size. The text does not say
// which part it is about; the caller adds that.
std::string FindPlanePartDataProblem(const PlanePartData& part) {
  if (auto p = NameProblem("TemplateName", part.TemplateName); !p.empty()) return p;
  if (auto p = NameProblem("AssetBundleName", part.AssetBundleName); !p.empty()) return p;
  if (auto p = NameProblem("PartPresentationData.TextureName", part.PartPresentationData.TextureName);
      !p.empty())
    return p;
  const auto& scale = part.LocalScale;
  for (const float component : {scale.x, scale.y, scale.z}) {
    // isfinite refuses NaN and infinity, the comparison refuses zero and negative factors, so a
    // mirrored part cannot be written as a scale of -1.
    if (!(std::isfinite(component) && component > 0))
      return "LocalScale " + scale.ToString() + " must be positive on every axis; 1 is the template's size";
  }
  const auto& look = part.PartPresentationData;
  for (const std::int32_t side : {look.TextureWidth, look.TextureHeight}) {
    // Both ends are allowed; 0 is the records' default for a part that names no texture.
    if (side < 0 || side > kMaxTextureSide)
      return "texture size " + std::to_string(look.TextureWidth) + " x " +
             std::to_string(look.TextureHeight) + " is outside 0 to " + std::to_string(kMaxTextureSide) +
             " pixels; paint the part again";
  }
  return "";
}

// The order matters: the empty check protects CheckTree's look at the first part, and the size
// limit comes before any work that grows with the number of parts.
void ValidatePlaneTree(const PlaneTreeJsonFormat& plane, std::string_view fileName) {
  if (plane.PlaneParts.empty()) Fail(fileName, "PlaneParts is empty; a plane needs at least its root part");
  if (plane.PlaneParts.size() > kMaxPlaneParts)
    Fail(fileName, "the plane has " + std::to_string(plane.PlaneParts.size()) +
                       " parts; a plane may have at most " + std::to_string(kMaxPlaneParts));
  if (auto p = NameProblem("PlanePresentationData.PlaneName", plane.PlanePresentationData.PlaneName);
      !p.empty())
    Fail(fileName, p);
  if (auto p =
          NameProblem("PlanePresentationData.ButtonIconName", plane.PlanePresentationData.ButtonIconName);
      !p.empty())
    Fail(fileName, p);
  // Built before the parts are checked, so the messages below can name a part by a PartID known to
  // be unique.
  const auto index = IndexParts(plane, fileName);
  for (const auto& part : plane.PlaneParts) {
    if (auto p = FindPlanePartDataProblem(part); !p.empty())
      Fail(fileName, "part " + Quoted(part.PartID) + ": " + p);
  }
  CheckKindLists(plane, index, fileName);
  CheckTree(plane, index, fileName);
}

PlaneTreeJsonFormat ReadPlaneFile(std::string_view text, std::string_view fileName) {
  return ReadCheckedRecordText<PlaneFileError, PlaneTreeJsonFormat>(text, fileName, kPlaneFile,
                                                                    ValidatePlaneTree);
}

}  // namespace sw
