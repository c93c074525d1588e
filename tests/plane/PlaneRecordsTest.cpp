/*
 * Builds plane records in memory, writes them as JSON, reads them back and compares the outcome
 * with the original, with exact text or with part of an error message. One valid four-part plane
 * is the common base: the round trip uses it whole, and the refusal table spoils one thing in a
 * new copy for each broken tree or name. ReadPlaneFile both parses and checks how the parts hang
 * together, and the file name it is given only serves its messages, so no file is needed. Smaller
 * tests cover the pieces around this: vectors, kind names, top-level arrays, part identifiers and
 * plane names.
 */
#include "shared/PlaneRecords.h"

#include <gtest/gtest.h>

#include <set>

#include "plane/JsonCollections.h"
#include "plane/PartId.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {

// A fuselage with a wing; the wing carries a rudder and a thruster. Values have fractions so that
// float writing is exercised.
PlaneTreeJsonFormat ThreeKindPlane() {
  PlaneTreeJsonFormat plane;
  // Gives the parts a shared set of ordinary values; the lines after it change only what sets one
  // part apart.
  auto part = [](std::string id, std::string parent, std::string templateName) {
    PlanePartData p;
    p.TemplateName = std::move(templateName);
    p.Cost = 12.5f;
    p.PartID = std::move(id);
    // Values such as 0.1 and 0.3 have no exact binary form, so they come back equal only if enough
    // digits are written. 12.5 would pass even with few digits.
    p.AreaCrossSectionX = 0.1f;
    p.AreaCrossSectionY = 0.3f;
    p.SurfaceArea = 1.7f;
    p.WeightPerArea = 0.05f;
    p.Durability = 100;
    p.Strength = 400;
    p.ImpactStrength = 25.25f;
    p.LocalScale = {1.5f, 1, 0.75f};
    p.DragCenter = {0.2f, -0.1f};
    p.ParentID = std::move(parent);
    return p;
  };
  // The order is relied on below: index 0 is the root, 1 the wing, 2 the rudder and 3 the engine.
  // The root has to come first, since validation refuses a first record that has a parent.
  plane.PlaneParts.push_back(part("root", "", "Fuselage"));
  plane.PlaneParts.push_back(part("wing", "root", "Wing"));
  plane.PlaneParts.push_back(part("rudder", "wing", "Flap"));
  plane.PlaneParts.push_back(part("engine", "wing", "Prop"));
  plane.PlaneParts[1].AssetBundleName = "extraparts";
  plane.PlaneParts[1].LocalPosition = {0.5f, -1};
  plane.PlaneParts[1].LocalRotation = 350.5f;
  plane.PlaneParts[1].PartPresentationData = {"0f8c6a52-1d3e-4b7a-9c2d-5e6f7a8b9c0d", 256, 128, 32};
  plane.PlaneParts[2].UIAxisName = "VerticalStick1";
  plane.PlaneParts[2].InvertAxis = true;
  plane.PlaneParts[3].UIAxisName = "HorizontalStick2";
  // Each part is named in exactly one of the kind lists, joined to its record by PartID. A second
  // entry for the same part would make the plane invalid.
  plane.StructuralParts = {{"root"}};
  plane.LiftParts = {{"wing", 2.5f, 0.85f, 0.3f, {0.1f, 0}}};
  plane.RudderParts = {{"rudder", 15}};
  plane.ThrustParts = {{"engine", 30.5f, {-0.4f, 0}, 100, 12}};
  plane.PlanePresentationData = {"Glider2", "icon", 2.25f};
  return plane;
}

TEST(PlaneRecords, MultiPartPlaneRoundTripsFieldForFieldAndTextForText) {
  const PlaneTreeJsonFormat plane = ThreeKindPlane();
  const std::string text = WriteRecord(plane);
  const PlaneTreeJsonFormat read = ReadPlaneFile(text, "Glider2.json");
  // Floats are compared without a tolerance, so a value that lost its last bit on the way through
  // the text fails here.
  EXPECT_EQ(read, plane);
  ASSERT_EQ(read.PlaneParts.size(), 4u);
  EXPECT_EQ(read.PlaneParts[3].PartID, "engine");  // list order kept
  EXPECT_EQ(WriteRecord(read), text);
}

TEST(PlaneRecords, CompactTextHasEveryMemberInOrder) {
  // Only a few members are set; the others must still be written, with their defaults.
  PlaneTreeJsonFormat plane;
  PlanePartData root;
  root.TemplateName = "Box";
  root.Cost = 5;
  root.PartID = "p";
  root.Durability = 100;
  root.DragCenter = {0.5f, -1};
  plane.PlaneParts = {root};
  plane.StructuralParts = {{"p"}};
  // The whole text is compared, so a renamed, moved or dropped member shows at once. Floats keep a
  // decimal point (5 becomes 5.0) while the texture sizes, being integers, do not. Not every
  // default is zero: the scale is 1 on each axis and the camera distance 1.5.
  EXPECT_EQ(WriteRecord(plane),
            R"({"PlaneParts":[{"TemplateName":"Box","AssetBundleName":"","Cost":5.0,"PartID":"p",)"
            R"("AreaCrossSectionX":0.0,"AreaCrossSectionY":0.0,"SurfaceArea":0.0,"WeightPerArea":0.0,)"
            R"("Durability":100.0,"Strength":0.0,"ImpactStrength":0.0,"UIAxisName":"","InvertAxis":false,)"
            R"("PartPresentationData":{"TextureName":"","TextureWidth":0,"TextureHeight":0,"TextureBpp":0},)"
            R"("LocalScale":{"x":1.0,"y":1.0,"z":1.0},"LocalPosition":{"x":0.0,"y":0.0},"LocalRotation":0.0,)"
            R"("DragCenter":{"x":0.5,"y":-1.0},"ParentID":""}],"ThrustParts":[],"LiftParts":[],)"
            R"("StructuralParts":[{"PartID":"p"}],"RudderParts":[],)"
            R"("PlanePresentationData":{"PlaneName":"","ButtonIconName":"","DisplayCameraDistance":1.5}})");
}

TEST(PlaneRecords, AbsentMembersKeepDefaultsAndUnknownMembersAreSkipped) {
  // The unknown member holds an object with an array inside, so the reader has to skip a whole
  // nested value and still find PlaneParts after it.
  const auto plane = ReadRecord<PlaneTreeJsonFormat>(
      R"({"Extra":{"deep":[1,2]},"PlaneParts":[{"PartID":"a","Colour":"red"}],"PlanePresentationData":{}})");
  // The presentation object is present but empty, so the default must survive inside it too.
  EXPECT_FLOAT_EQ(plane.PlanePresentationData.DisplayCameraDistance, 1.5f);
  ASSERT_EQ(plane.PlaneParts.size(), 1u);
  const PlanePartData& part = plane.PlaneParts[0];
  EXPECT_EQ(part.PartID, "a");
  EXPECT_EQ(part.ParentID, "");
  EXPECT_EQ(part.Durability, 0);
  EXPECT_EQ(part.LocalScale, Vector3Serializable(1, 1, 1));
  EXPECT_EQ(part.PartPresentationData, PartPresentationData{});
  EXPECT_TRUE(plane.LiftParts.empty());
}

TEST(PlaneRecords, VectorsConvertAndPrint) {
  // The target type is a plain glm vector, so this needs an implicit conversion back as well as
  // the constructor from glm.
  const glm::vec3 v = Vector3Serializable(glm::vec3(1, -2.5f, 0.25f));
  EXPECT_EQ(v, glm::vec3(1, -2.5f, 0.25f));
  const glm::vec2 w = Vector2Serializable(glm::vec2(0.5f, 3));
  EXPECT_EQ(w, glm::vec2(0.5f, 3));
  // Unlike the JSON form, whole numbers print without a decimal point, and 0.1f prints as 0.1
  // rather than with its rounding error. Validation messages show a scale in this same form.
  EXPECT_EQ(Vector2Serializable(0.5f, -1).ToString(), "[0.5, -1]");
  EXPECT_EQ(Vector3Serializable(1, 0.1f, 2).ToString(), "[1, 0.1, 2]");
}

TEST(PlaneRecords, PartTypeNamesRoundTrip) {
  for (PartType t : {PartType::Lift, PartType::Thrust, PartType::Structural, PartType::Rudder})
    EXPECT_EQ(ParsePartType(PartTypeName(t)), t);
  // Pins the number behind the name, so reordering the enumeration fails here.
  EXPECT_EQ(static_cast<int>(ParsePartType("Rudder")), 3);
  // Names are matched with their case.
  EXPECT_THROW(ParsePartType("rudder"), RecordError);
}

TEST(JsonCollections, WrapsReadsAndWritesTopLevelArrays) {
  // A list can't be read on its own, so it is first wrapped as the Items member of an object.
  EXPECT_EQ(JsonCollections::MakeCollectionParsable("[]"), R"({"Items":[]})");
  EXPECT_TRUE(
      JsonCollections::FromJson<Vector2Serializable>(JsonCollections::MakeCollectionParsable("[]")).empty());

  const std::vector<Vector2Serializable> points = {{1, 2}, {0.5f, -3}};
  const std::string compact = JsonCollections::ToJson(points);
  EXPECT_EQ(compact, R"({"Items":[{"x":1.0,"y":2.0},{"x":0.5,"y":-3.0}]})");
  EXPECT_EQ(JsonCollections::FromJson<Vector2Serializable>(compact), points);
  const std::string pretty = JsonCollections::ToJson(points, true);
  EXPECT_NE(pretty.find('\n'), std::string::npos);
  EXPECT_EQ(JsonCollections::FromJson<Vector2Serializable>(pretty), points);
  // The same list without the wrapper is refused, so callers holding a bare array must wrap it
  // first.
  EXPECT_THROW(JsonCollections::FromJson<Vector2Serializable>("[{\"x\":1}]"), RecordError);
}

TEST(PartId, NewIdentifiersHaveTheStandardFormAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = NewPartID();
    // This has to stop the test on failure, because the next line indexes into the text and needs
    // its full length.
    ASSERT_TRUE(IsPartIDForm(id)) << id;
    // Index 14 follows eight digits, a hyphen, four digits and another hyphen. It is the version
    // digit of a UUID, and 4 marks a random one.
    EXPECT_EQ(id[14], '4');
    seen.insert(id);
  }
  // A repeated identifier would collapse in the set and make it smaller.
  EXPECT_EQ(seen.size(), 2000u);
}

TEST(PartId, FormCheck) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The list type is spelled out because a loop can't deduce it from nested braces. The all-zero
  // entry shows that only the shape is checked: its version digit is not 4, yet it passes.
  for (const Case& c : std::initializer_list<Case>{
           {"3f2a9b1c-0d4e-4f5a-8b6c-7d8e9f0a1b2c", true},
           {"00000000-0000-0000-0000-000000000000", true},
           {"3F2A9B1C-0D4E-4F5A-8B6C-7D8E9F0A1B2C", false},  // upper case
           {"3f2a9b1c0d4e-4f5a-8b6c-7d8e9f0a1b2c-", false},  // hyphens misplaced
           {"3f2a9b1c-0d4e-4f5a-8b6c-7d8e9f0a1b2", false},   // short
           {"3f2a9b1c-0d4e-4f5a-8b6c-7d8e9f0a1b2g", false},  // not hexadecimal
           {"", false},
       })
    EXPECT_EQ(IsPartIDForm(c.text), c.ok) << c.text;
}

TEST(PlaneNames, OnlyLettersAndDigits) {
  for (const char* good : {"Plane1", "a", "ZZ9"}) EXPECT_TRUE(IsValidPlaneName(good)) << good;
  // Letters means ASCII letters: the two bytes of the accented one are refused.
  for (const char* bad : {"", "My Plane", "My_Plane", "Fl\xC3\xBCgel", "../x", "a.json"})
    EXPECT_FALSE(IsValidPlaneName(bad)) << bad;
}

// Takes a plain function pointer, which a lambda converts to only if it captures nothing. Writing
// does not validate, so a broken plane still becomes text and the fault is met on reading.
std::string Mutated(void (*change)(PlaneTreeJsonFormat&)) {
  PlaneTreeJsonFormat plane = ThreeKindPlane();
  change(plane);
  return WriteRecord(plane);
}

TEST(PlaneFileValidation, RefusesBadFilesNamingFileAndFault) {
  const std::string good = WriteRecord(ThreeKindPlane());
  struct Case {
    const char* name;
    std::string text;
    const char* expected;  // part of the message
  };
  // The first rows fail in parsing, the later ones in the checks on parts and names. 1e400 is too
  // large even for a double, while 1e39 fits a double but passes the float maximum of about
  // 3.4e38, hence two different messages. In the cycle, the wing gets the rudder as parent while
  // the rudder still has the wing, so climbing from either goes round and doesn't reach the root.
  // A part that is its own parent is the shortest such loop.
  const std::vector<Case> cases = {
      {"truncated", good.substr(0, good.size() / 2), "not valid JSON"},
      {"not JSON", "PLANE v1", "not valid JSON"},
      {"array at top", "[1,2]", "should be an object"},
      {"parts not a list", R"({"PlaneParts":{"a":1}})", "'PlaneParts' should be an array"},
      {"cost is text", R"({"PlaneParts":[{"Cost":"cheap"}]})", "'PlaneParts[0].Cost' should be a number"},
      {"huge number", R"({"PlaneParts":[{"Cost":1e400}]})", "1e400"},
      {"beyond float", R"({"PlaneParts":[{"Cost":1e39}]})", "out of range"},
      {"no parts", R"({"PlaneParts":[]})", "PlaneParts is empty"},
      {"duplicate PartID", Mutated([](auto& p) { p.PlaneParts[2].PartID = "wing"; }), "'wing' appears twice"},
      {"empty PartID", Mutated([](auto& p) { p.PlaneParts[1].PartID = ""; }), "has no PartID"},
      {"kind record names no part", Mutated([](auto& p) { p.RudderParts[0].PartID = "ghost"; }),
       "RudderParts[0] names PartID 'ghost'"},
      {"part in two kind lists", Mutated([](auto& p) { p.StructuralParts.push_back({"wing"}); }),
       "'wing' has 2 kind records"},
      {"unknown ParentID", Mutated([](auto& p) { p.PlaneParts[3].ParentID = "tail"; }),
       "ParentID 'tail', which names no part"},
      {"cycle", Mutated([](auto& p) { p.PlaneParts[1].ParentID = "rudder"; }), "lead back to itself"},
      {"self parent", Mutated([](auto& p) { p.PlaneParts[3].ParentID = "engine"; }), "lead back to itself"},
      {"root with parent", Mutated([](auto& p) { p.PlaneParts[0].ParentID = "wing"; }),
       "first record is the root"},
      {"second root", Mutated([](auto& p) { p.PlaneParts[2].ParentID = ""; }), "only the root may lack"},
      {"zero scale", Mutated([](auto& p) { p.PlaneParts[1].LocalScale.y = 0; }), "LocalScale [1.5, 0, 0.75]"},
      {"negative scale", Mutated([](auto& p) { p.PlaneParts[0].LocalScale.z = -1; }), "must be positive"},
      {"template climbs out", Mutated([](auto& p) { p.PlaneParts[1].TemplateName = "../x"; }),
       "TemplateName '../x' is not a plain file name"},
      {"bundle with folder", Mutated([](auto& p) { p.PlaneParts[1].AssetBundleName = "a/b"; }),
       "AssetBundleName 'a/b'"},
      {"texture climbs out",
       Mutated([](auto& p) { p.PlaneParts[1].PartPresentationData.TextureName = ".."; }), "TextureName '..'"},
      {"huge texture", Mutated([](auto& p) { p.PlaneParts[1].PartPresentationData.TextureWidth = 100000; }),
       "texture size 100000 x 128"},
      {"plane name with path", Mutated([](auto& p) { p.PlanePresentationData.PlaneName = "..\\PlayerData"; }),
       "PlaneName '..\\PlayerData'"},
  };
  for (const Case& c : cases) {
    try {
      ReadPlaneFile(c.text, "Bad.json");
      // Unlike a fatal failure, this lets the remaining cases run.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const PlaneFileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Plane file 'Bad.json'"), std::string::npos) << c.name << ": " << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
    }
  }
}

TEST(PlaneFileValidation, AcceptsChildBeforeParentAndOnePartPlanes) {
  PlaneTreeJsonFormat plane = ThreeKindPlane();
  // The rudder at index 2 now comes before its parent as well, so parents have to be looked up by
  // PartID across the whole list. The root keeps its first place.
  std::swap(plane.PlaneParts[1], plane.PlaneParts[3]);  // engine listed before its parent wing
  EXPECT_NO_THROW(ValidatePlaneTree(plane, "Swapped.json"));

  PlaneTreeJsonFormat single;
  // The new part keeps its defaults, and its scale of 1 on each axis passes the check for positive
  // values.
  single.PlaneParts.resize(1);
  single.PlaneParts[0].PartID = NewPartID();
  // Any kind of part can be the root; here it is a lift part with just its PartID given.
  single.LiftParts = {{single.PlaneParts[0].PartID}};
  EXPECT_NO_THROW(ReadPlaneFile(WriteRecord(single), "One.json"));
}

}  // namespace
}  // namespace sw
