// Every shipped part template carries its placement rules and its tint.
#include <gtest/gtest.h>

#include <filesystem>

#include "WorkshopTestSupport.h"
#include "workshop/IHighlightable.h"
#include "workshop/PartCreationControl.h"
#include "workshop/PlacementRules.h"
#include "workshop/RudderCreationControl.h"

namespace sw::test {
namespace {

// Compares the shipped part templates on disk with the placement rules in the code. The button
// files in the catalogue folders give the template names, and the folder gives the kind; the rules
// are then applied to a copy of the template, which must come out unchanged. Each template is also
// instantiated, to see that its references and tint work on a live object. A second test builds a
// plane from such parts and expects their placement controls to be off.
class ShippedTemplatesTest : public WorkshopFixture {};

// Template name → kind, from the catalogue folders.
std::vector<std::pair<std::string, PartType>> ShippedParts() {
  std::vector<std::pair<std::string, PartType>> parts;
  // The folder a button file lies in decides the kind; the file's own content is not asked.
  const std::pair<std::string_view, PartType> folders[] = {
      {GlobalNames::StructuralButtonsRelativePath, PartType::Structural},
      {GlobalNames::LiftButtonsRelativePath, PartType::Lift},
      {GlobalNames::RudderButtonsRelativePath, PartType::Rudder},
      {GlobalNames::ThrustButtonsRelativePath, PartType::Thrust}};
  for (const auto& [folder, kind] : folders)
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(SW_RESOURCE_DIR) + "/" + std::string(folder))) {
      const Json button = Json::parse(fs::ReadText(entry.path().string()));
      // A template named by several buttons is listed once for each of them, which merely repeats
      // its check.
      parts.emplace_back(button["PlanePartButtonData"]["PlanePartData"]["TemplateName"].get<std::string>(),
                         kind);
    }
  return parts;
}

TEST_F(ShippedTemplatesTest, EveryPartTemplateCarriesItsPlacementRulesAndItsTint) {
  const auto parts = ShippedParts();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(parts.empty());
  for (const auto& [name, kind] : parts) {
    SCOPED_TRACE(name);
    const std::string path = std::string(SW_RESOURCE_DIR) + "/Templates/PlaneParts/" + name + ".json";
    const Json shipped = Json::parse(fs::ReadText(path));
    // Applying the rules to a template that already has them must change nothing, so any
    // difference means the file on disk is out of step with the rules.
    Json expected = shipped;
    placement_rules::ApplyToTemplate(expected, kind, name);
    EXPECT_EQ(shipped, expected)
        << name << ".json does not carry the rules placement_rules::ForPart gives a " << PartTypeName(kind)
        << " part; the template generator should call placement_rules::ApplyToTemplate";

    SceneObject* part = scene().Instantiate(Templates::Get("Templates/PlaneParts", name));
    // Exactly one control for the whole part, children included, as two could disagree about where
    // it may go.
    EXPECT_EQ(part->GetComponentsInChildren<IPartCreationControl>(true).size(), 1u);
    EXPECT_FALSE(part->GetComponents<IHighlightable>().empty()) << "every part can be tinted";
    if (auto* rudder = part->GetComponent<RudderCreationControl>()) {
      EXPECT_NE(rudder->mustTouchWing.Get(), nullptr);
      EXPECT_NE(rudder->canOnlyTouchWing.Get(), nullptr);
    } else if (auto* control = part->GetComponent<PartCreationControl>()) {
      // An entry names its collider by text, so a misspelt name would show up as a missing box and
      // not as a parse error.
      for (std::size_t i = 0; i < control->areaCheckColliders.size(); ++i)
        EXPECT_NE(control->CheckBox(i), nullptr) << control->areaCheckColliders[i].collider;
    }
  }
}

TEST_F(ShippedTemplatesTest, ALoadedPlaneIgnoresPlacementUntilAPartIsPickedUp) {
  SceneObject* root =
      BuildPlane({{"S_PaperBody"}, {"L_PaperWing", 0, {0, 0.085f}}, {"R_PaperFlap", 1, {-0.275f, 0}}});
  // The cast reaches Enabled, which belongs to Component and not to the interface.
  for (IPartCreationControl* c : root->GetComponentsInChildren<IPartCreationControl>(true))
    EXPECT_FALSE(dynamic_cast<Component*>(c)->Enabled());
}

}  // namespace
}  // namespace sw::test
