#pragma once
// The built-in planes: three premade planes for the plane shop and two planes given as level
// rewards, each built from the built-in parts. Their files are written exactly as the game saves a
// plane (compact JSON, parts in depth-first order), with fixed PartIDs so that regenerating them
// changes nothing.
#include <map>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "shared/CatalogueRecords.h"
#include "shared/PlaneRecords.h"

namespace sw::partgen {

// A part of a built-in plane. Parents come before their children in the list.
struct PlanePartDesign {
  std::string templateName;
  int parent = -1;         // index in the plane's list; -1 for the root (the first entry)
  Vec2 position{0};        // in the parent's coordinates
  float rotation = 0;      // degrees about z relative to the parent; positive turns the nose up
  Vec3 scale{1};           // the part's scale (its figures are measured again at this scale)
  std::string axis = "?";  // control axis; "?" keeps the catalogue default
  bool invertAxis = false;
  std::string texture;  // a built-in paint texture (Textures.h), "" for none
};

struct PlaneDesign {
  std::string name;  // PlaneName and file name
  bool rewarded = false;
  std::vector<PlanePartDesign> parts;
  // Plane-shop entry (premade planes only).
  std::string buttonText;
  std::string info;
  bool unlocked = true;
  std::string productID;
  int productCost = 0;
};

const std::vector<PlaneDesign>& BuiltInPlanes();

// Built parts by template name.
using PartIndex = std::map<std::string, BuiltPart>;

// The identifier of part `index` of `planeName`: fixed, in the 36-character version-4 form.
std::string FixedPartID(const std::string& planeName, int index);

// The plane's records. `iconName` is its button icon texture ("" for none).
PlaneTreeJsonFormat BuildPlane(const PlaneDesign& plane, const PartIndex& parts, const std::string& iconName);

// The distance of the preview camera that shows the whole plane.
float PlanePreviewDistance(const PlaneDesign& plane, const PartIndex& parts);

PremadePlaneButtonData PlaneButton(const PlaneDesign& plane, float displayDistance);

}  // namespace sw::partgen
