#pragma once
// The records of a plane file. Every member is written, in declaration order, under its own name;
// the part components own these records at run time and the plane store writes them unchanged.
// Units: lengths in world units, areas in square world units, angles in degrees, money in dollars.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Record.h"

namespace sw {

// The four kinds of part. The numbers are part of saved data and never change.
enum class PartType : std::int32_t { Lift = 0, Thrust = 1, Structural = 2, Rudder = 3 };

// "Lift", "Thrust", "Structural" or "Rudder".
std::string_view PartTypeName(PartType type);
// The inverse of PartTypeName (exact, case-sensitive); throws RecordError for any other text.
PartType ParsePartType(std::string_view name);

// A point or direction in the x-y plane of flight, as written to files.
struct Vector2Serializable {
  float x = 0;
  float y = 0;

  Vector2Serializable() = default;
  Vector2Serializable(float xValue, float yValue) : x(xValue), y(yValue) {}
  Vector2Serializable(const glm::vec2& v) : x(v.x), y(v.y) {}  // NOLINT: converts like the vector
  operator glm::vec2() const { return {x, y}; }                // NOLINT
  bool operator==(const Vector2Serializable&) const = default;

  // "[x, y]", for log lines.
  std::string ToString() const;

  SW_RECORD(x, y)
};

// A 3-component value (a part's scale), as written to files.
struct Vector3Serializable {
  float x = 0;
  float y = 0;
  float z = 0;

  Vector3Serializable() = default;
  Vector3Serializable(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
  Vector3Serializable(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT
  operator glm::vec3() const { return {x, y, z}; }                     // NOLINT
  bool operator==(const Vector3Serializable&) const = default;

  // "[x, y, z]", for log lines.
  std::string ToString() const;

  SW_RECORD(x, y, z)
};

// A part's paint: the texture file in the persistent Textures folder.
struct PartPresentationData {
  std::string TextureName;         // file name without extension; "" = the template's own look
  std::int32_t TextureWidth = 0;   // pixels, typically 256
  std::int32_t TextureHeight = 0;  // pixels, typically 256
  std::int32_t TextureBpp = 0;     // bits per pixel: 32 when a texture is named, 0 otherwise

  bool operator==(const PartPresentationData&) const = default;
  SW_RECORD(TextureName, TextureWidth, TextureHeight, TextureBpp)
};

// A plane's name and button look.
struct PlanePresentationData {
  std::string PlaneName;               // also the file name without ".json"
  std::string ButtonIconName;          // "" = no icon
  float DisplayCameraDistance = 1.5f;  // world units from the preview camera, typically 1 to 3

  bool operator==(const PlanePresentationData&) const = default;
  SW_RECORD(PlaneName, ButtonIconName, DisplayCameraDistance)
};

// The record every part has, whatever its kind.
struct PlanePartData {
  std::string TemplateName;     // part template, without any "(Clone)" suffix
  std::string AssetBundleName;  // "" = the built-in Templates/PlaneParts folder
  float Cost = 0;               // dollars, typically 5 to 500
  std::string PartID;           // unique within the plane; 36-character identifier
  float AreaCrossSectionX = 0;  // square world units facing local x: drag along x
  float AreaCrossSectionY = 0;  // square world units facing local y: drag along y, wing area
  float SurfaceArea = 0;        // square world units; mass = SurfaceArea * WeightPerArea
  float WeightPerArea = 0;      // mass units per square world unit
  float Durability = 0;         // percent, 100 = intact; destroyed at 0 or below
  float Strength = 0;           // force accumulated in one physics step that tears the part off
  float ImpactStrength = 0;     // collision force from which an impact damages the part
  std::string UIAxisName;       // control axis driving the part; "" = not bound
  bool InvertAxis = false;      // the axis value is negated before use
  sw::PartPresentationData PartPresentationData;
  // Scale factors per local axis, 1 = template size. An absent member reads as 1, not 0: a part of
  // zero size is never meant.
  Vector3Serializable LocalScale{1, 1, 1};
  Vector2Serializable LocalPosition;  // in the parent's frame; (0, 0) for the root
  float LocalRotation = 0;            // degrees about z relative to the parent, in [0, 360)
  Vector2Serializable DragCenter;     // point in the part's frame where drag acts
  std::string ParentID;               // PartID of the parent; "" for the root

  bool operator==(const PlanePartData&) const = default;
  SW_RECORD(TemplateName, AssetBundleName, Cost, PartID, AreaCrossSectionX, AreaCrossSectionY, SurfaceArea,
            WeightPerArea, Durability, Strength, ImpactStrength, UIAxisName, InvertAxis, PartPresentationData,
            LocalScale, LocalPosition, LocalRotation, DragCenter, ParentID)
};

struct StructuralPartData {
  std::string PartID;

  bool operator==(const StructuralPartData&) const = default;
  SW_RECORD(PartID)
};

struct LiftPartData {
  std::string PartID;
  float WingSpan = 0;                  // world units
  float EfficiencyFactor = 0;          // span efficiency e of induced drag, typically 0.7 to 0.95
  float LiftCoefficientAtZeroAoA = 0;  // typically 0 to 0.5
  Vector2Serializable LiftCenter;      // point in the part's frame where lift acts, (x, 0)

  bool operator==(const LiftPartData&) const = default;
  SW_RECORD(PartID, WingSpan, EfficiencyFactor, LiftCoefficientAtZeroAoA, LiftCenter)
};

struct RudderPartData {
  std::string PartID;
  float MaxAngleOfAttackModification = 0;  // degrees added to the wing's angle of attack at full deflection

  bool operator==(const RudderPartData&) const = default;
  SW_RECORD(PartID, MaxAngleOfAttackModification)
};

struct ThrustPartData {
  std::string PartID;
  float ThrustForce = 0;             // force at full throttle before scale and speed fall-off
  Vector2Serializable ThrustCenter;  // point in the part's frame where thrust acts
  float MaxFuel = 0;                 // fuel capacity; a thruster starts full
  float FalloffVelocity = 0;         // forward speed, world units/s, at which thrust reaches zero

  bool operator==(const ThrustPartData&) const = default;
  SW_RECORD(PartID, ThrustForce, ThrustCenter, MaxFuel, FalloffVelocity)
};

// The root record of a plane file. Every list is in depth-first, parent-before-children order from
// the root, so PlaneParts[0] is the root.
struct PlaneTreeJsonFormat {
  std::vector<PlanePartData> PlaneParts;
  std::vector<ThrustPartData> ThrustParts;
  std::vector<LiftPartData> LiftParts;
  std::vector<StructuralPartData> StructuralParts;
  std::vector<RudderPartData> RudderParts;
  sw::PlanePresentationData PlanePresentationData;

  bool operator==(const PlaneTreeJsonFormat&) const = default;
  SW_RECORD(PlaneParts, ThrustParts, LiftParts, StructuralParts, RudderParts, PlanePresentationData)
};

}  // namespace sw
