// skywright-sim inspect PLANE.json: the plane's part tree as the game builds it.
#include <cstdio>
#include <vector>

#include "SimCommand.h"
#include "flight/ActivePlaneManager.h"
#include "flight/PlaneBalance.h"
#include "flight/PlaneRootPhysics.h"
#include "plane/LiftPart.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/RudderPart.h"
#include "plane/StructuralPart.h"
#include "plane/ThrustPart.h"
#include "platform/core/Engine.h"
#include "platform/core/Record.h"
#include "platform/core/SceneObject.h"

namespace sw::sim {
namespace {

const char* KindOf(const SceneObject& part) {
  if (part.GetComponent<LiftPart>()) return "Lift";
  if (part.GetComponent<ThrustPart>()) return "Thrust";
  if (part.GetComponent<StructuralPart>()) return "Structural";
  if (part.GetComponent<RudderPart>()) return "Rudder";
  return "";
}

}  // namespace

int RunInspect(const SimArguments& arguments) {
  arguments.Expect(1, "PLANE.json", {"--data-dir"});
  const std::string& path = arguments.positional[0];
  StartHeadless(arguments);
  const PlaneTreeJsonFormat plane = ReadPlaneArgument(path);
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  SceneObject* root = store.CreatePlaneFromJsonFormat(plane, path);
  Engine::Get().Frame(0);  // the parts start as they would in the game

  Json tree = Json::array();
  root->VisitSubtree([&](SceneObject& o) {
    if (auto* part = o.GetComponent<PlanePart>()) {
      const PlanePartData& data = part->GetLatestData();
      Json entry = Json::object();
      entry["PartID"] = data.PartID;
      entry["TemplateName"] = data.TemplateName;
      entry["ParentID"] = data.ParentID;
      entry["Kind"] = KindOf(o);
      tree.push_back(std::move(entry));
    }
    return true;
  });
  Json report = Json::object();
  report["parts"] = tree.size();
  report["root"] = root->GetComponent<PlanePart>()->data.PartID;
  report["tree"] = std::move(tree);
  // The body's figures exactly as the flight physics computes them at a launch.
  const PlaneMassProperties& body = ActivePlaneManager::AddPlaneRootPhysics(*root).MassProperties();
  report["mass"] = ToJsonValue(body.mass);
  report["centerOfMass"] = Json::array({ToJsonValue(body.centerOfMass.x), ToJsonValue(body.centerOfMass.y)});
  // Where the wings lift at a small angle of attack, and how far the weight sits ahead of it.
  std::vector<BalancePart> balanceParts;
  PlaneBalance::Gather(*root, balanceParts);
  const PlaneBalance balance = PlaneBalance::Compute(balanceParts);
  report["centerOfLift"] =
      Json::array({ToJsonValue(balance.centerOfLift.x), ToJsonValue(balance.centerOfLift.y)});
  report["staticMargin"] = ToJsonValue(balance.staticMargin);
  report["balance"] = PlaneBalance::VerdictName(balance.verdict);
  report["inertia"] =
      Json::array({ToJsonValue(body.inertia.x), ToJsonValue(body.inertia.y), ToJsonValue(body.inertia.z)});
  std::printf("%s\n", WriteJson(report).c_str());
  return 0;
}

}  // namespace sw::sim
