// skywright-sim fly PLANE.json [options]: a headless flight of the plane, through the game's own
// plane store, active-plane manager and flight physics, stepped at 0.02 s.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "SimCommand.h"
#include "flight/ActivePlaneManager.h"
#include "flight/PlaneRootPhysics.h"
#include "flight/WindSource.h"
#include "plane/GunPart.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Record.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualAxes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"

namespace sw::sim {
namespace {

constexpr float kStep = 0.02f;                // seconds per physics step
constexpr double kDefaultSeconds = 10;        // flight length without --seconds or --steps
constexpr long long kMaxSteps = 100'000'000;  // about 23 days of flight: a typo, not a plan
constexpr float kGroundHalfWidth = 100'000;   // world units either side of the launch point
constexpr float kGroundThickness = 10;

Vec2 ParsePair(std::string_view text, std::string_view option) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos)
    throw UsageError("option " + std::string(option) + " needs two numbers X,Y, not '" + std::string(text) +
                     "'");
  return Vec2(ParseNumber(text.substr(0, comma), option), ParseNumber(text.substr(comma + 1), option));
}

struct FlyOptions {
  long long steps = static_cast<long long>(std::llround(kDefaultSeconds / kStep));
  Vec2 velocity{0};
  float angle = 0;
  std::vector<std::pair<std::string, float>> axes;
  std::optional<Vec2> wind;
  std::optional<float> ground;
  float gravity = 9.81f;
  std::optional<std::string> trace;
};

FlyOptions ParseFlyOptions(const SimArguments& arguments) {
  FlyOptions o;
  const auto seconds = arguments.Option("--seconds");
  const auto steps = arguments.Option("--steps");
  if (seconds && steps) throw UsageError("give --seconds or --steps, not both");
  if (seconds) {
    const float s = ParseNumber(*seconds, "--seconds");
    if (s < 0 || s / kStep > static_cast<float>(kMaxSteps))
      throw UsageError("option --seconds needs a length of flight from 0 to " +
                       std::to_string(static_cast<long long>(kMaxSteps * kStep)) + ", not '" + *seconds +
                       "'");
    o.steps = static_cast<long long>(std::llround(static_cast<double>(s) / kStep));
  }
  if (steps) {
    long long n = -1;
    const auto [end, error] = std::from_chars(steps->data(), steps->data() + steps->size(), n);
    if (steps->empty() || error != std::errc() || end != steps->data() + steps->size() || n < 0 ||
        n > kMaxSteps)
      throw UsageError("option --steps needs a whole number of steps from 0 to " + std::to_string(kMaxSteps) +
                       ", not '" + *steps + "'");
    o.steps = n;
  }
  if (const auto v = arguments.Option("--velocity")) o.velocity = ParsePair(*v, "--velocity");
  if (const auto a = arguments.Option("--angle")) o.angle = ParseNumber(*a, "--angle");
  if (const auto w = arguments.Option("--wind")) o.wind = ParsePair(*w, "--wind");
  if (const auto g = arguments.Option("--ground")) o.ground = ParseNumber(*g, "--ground");
  if (const auto g = arguments.Option("--gravity")) o.gravity = ParseNumber(*g, "--gravity");
  if (const auto t = arguments.Option("--trace")) {
    if (t->empty()) throw UsageError("option --trace needs a file name");
    o.trace = *t;
  }
  o.axes = ParseAxes(arguments);
  return o;
}

Json Pair(Vec2 v) {
  return Json::array({ToJsonValue(v.x), ToJsonValue(v.y)});
}

// One line of the trace: the body's motion when the step's forces were computed and every part's
// forces as applied.
std::string TraceLine(long long step, const PlaneRootPhysics& physics) {
  const PlaneRootPhysics::StepState& s = physics.LastStep();
  Json line = Json::object();
  line["step"] = step;
  line["time"] = ToJsonValue(static_cast<float>(static_cast<double>(step) * kStep));
  line["position"] = Pair(s.position);
  line["velocity"] = Pair(s.velocity);
  Json parts = Json::array();
  for (std::size_t i = 0; i < physics.GatheredPartCount(); ++i) {
    const PlaneRootPhysics::PartState state = physics.GatheredPart(i);
    const PlanePart* part = state.part.Get();
    if (!part || !state.contributedLastStep) continue;
    const PartForceRecord& f = *state.forces;
    Json entry = Json::object();
    entry["PartID"] = part->data.PartID;
    entry["drag"] = Pair(f.drag);
    entry["lift"] = Pair(f.lift);
    entry["inducedDrag"] = Pair(f.inducedDrag);
    entry["thrust"] = Pair(f.thrust);
    entry["forceSum"] = Pair(f.forceSum);
    parts.push_back(std::move(entry));
  }
  line["parts"] = std::move(parts);
  return WriteJson(line);
}

}  // namespace

int RunFly(const SimArguments& arguments) {
  arguments.Expect(1, "PLANE.json",
                   {"--data-dir", "--seconds", "--steps", "--velocity", "--angle", "--axis", "--wind",
                    "--ground", "--gravity", "--trace"},
                   {"--axis"});
  const FlyOptions options = ParseFlyOptions(arguments);
  const std::string& path = arguments.positional[0];
  StartHeadless(arguments);
  Time::SetFixedDeltaTime(kStep);
  const PlaneTreeJsonFormat plane = ReadPlaneArgument(path);

  std::ofstream trace;
  if (options.trace) {
    trace.open(*options.trace, std::ios::binary | std::ios::trunc);
    if (!trace) throw SimError("trace file '" + *options.trace + "' cannot be written");
  }
  // Painted textures and the catalogue live in a data folder: without one of the player's, the
  // plane flies from a fresh one, as on a first launch.
  std::optional<ScratchDataFolder> scratch;
  if (!arguments.Option("--data-dir")) scratch.emplace();

  Scene& scene = Engine::Get().ActiveScene();
  scene.GetSystem<PhysicsWorld>().SetGravity(Vec3(0, -options.gravity, 0));
  if (options.ground) {
    SceneObject* ground = scene.CreateObject("Ground");
    ground->GetTransform().SetPosition(Vec3(0, *options.ground - kGroundThickness / 2, 0));
    ground->AddComponent<BoxCollider>()->SetSize(
        Vec3(2 * kGroundHalfWidth, kGroundThickness, kGroundHalfWidth));
  }
  if (options.wind) scene.CreateObject("Wind")->AddComponent<WindSource>()->SetWind(*options.wind);

  // The plane as a level has it before the launch: built, active (as a new plane, so that the
  // tool never writes a plane file), in place, its controls held, its parts started.
  SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane, path);
  ActivePlaneManager& manager = ActivePlaneManager::Instance();
  manager.SetActivePlane(root);
  root->GetTransform().SetPositionAndRotation(Vec3(0), QuatFromZ(options.angle));
  for (const auto& [name, value] : options.axes) VirtualAxes::Set(name, value);
  // Every shot of the plane's guns (they fire only after the launch is announced).
  long long shots = 0;
  std::vector<Subscription> shotCounters;
  for (GunPart* gun : root->GetComponentsInChildren<GunPart>(true))
    shotCounters.push_back(gun->FiredEvent.Subscribe([&shots] { ++shots; }));
  Engine::Get().Frame(0);

  manager.SimulatePhysics(true, options.velocity, root, true);
  // As the launch point does: guns and whatever else waits for the throw hear of it.
  EventAggregator::Instance().PlaneLaunchedEvent.Invoke(root);
  // A plane that breaks up entirely is cleared away, root and all: the flight ends there, with
  // the plane as it was last seen.
  const Handle<SceneObject> rootHandle(root);
  const Handle<PlaneRootPhysics> physicsHandle(root->GetComponent<PlaneRootPhysics>());
  const Handle<Rigidbody> bodyHandle(root->GetComponent<Rigidbody>());

  Vec2 previous(0);
  float maxAltitude = root->GetTransform().Position().y;
  double distance = 0;
  Vec3 lastPosition = root->GetTransform().Position();
  Vec3 lastVelocity(0);
  float lastRotation = WrapDegrees180(root->GetTransform().EulerAngles().z);
  Json lost = Json::array();
  Json parts = Json::array();
  const auto takeParts = [&] {
    const PlaneRootPhysics* physics = physicsHandle.Get();
    if (!physics) return;
    lost = Json::array();
    parts = Json::array();
    for (std::size_t i = 0; i < physics->GatheredPartCount(); ++i) {
      const PlaneRootPhysics::PartState state = physics->GatheredPart(i);
      const PlanePart* part = state.part.Get();
      if (!part) continue;
      if (!state.inBody) lost.push_back(part->data.PartID);
      Json entry = Json::object();
      entry["PartID"] = part->data.PartID;
      entry["Durability"] = ToJsonValue(part->data.Durability);
      parts.push_back(std::move(entry));
    }
  };
  takeParts();
  long long flown = 0;  // steps flown: all asked for, unless the plane was cleared away first
  for (long long step = 0; step < options.steps; ++step) {
    Engine::Get().Frame(0);
    const SceneObject* r = rootHandle.Get();
    const PlaneRootPhysics* physics = physicsHandle.Get();
    const Rigidbody* body = bodyHandle.Get();
    if (!r || !physics || !body) break;
    if (trace) trace << TraceLine(step, *physics) << '\n';
    const Vec3 p = r->GetTransform().Position();
    const Vec2 now(p.x, p.y);
    distance += glm::length(now - previous);
    previous = now;
    maxAltitude = std::max(maxAltitude, p.y);
    lastPosition = p;
    lastVelocity = body->Velocity();
    lastRotation = WrapDegrees180(r->GetTransform().EulerAngles().z);
    takeParts();
    flown = step + 1;
  }
  if (trace) {
    trace.flush();
    if (!trace) throw SimError("trace file '" + *options.trace + "' could not be written completely");
  }

  Json report = Json::object();
  report["steps"] = flown;
  report["time"] = ToJsonValue(static_cast<float>(static_cast<double>(flown) * kStep));
  report["position"] = Pair(Vec2(lastPosition.x, lastPosition.y));
  report["velocity"] = Pair(Vec2(lastVelocity.x, lastVelocity.y));
  report["rotation"] = ToJsonValue(lastRotation);
  report["maxAltitude"] = ToJsonValue(maxAltitude);
  report["distance"] = ToJsonValue(static_cast<float>(distance));
  report["shots"] = shots;
  report["lostParts"] = std::move(lost);
  report["parts"] = std::move(parts);
  std::printf("%s\n", WriteJson(report).c_str());
  return 0;
}

}  // namespace sw::sim
