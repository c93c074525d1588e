/*
 * Turns a recorded flight into a compact byte file and back, and reduces the state of plane parts
 * to a hash. Write puts down the magic, the format number, a sized JSON header and then binary
 * release state, part motions, step counts and control changes; Read takes them in the same order,
 * so the two must change together. RunReader holds the read position and reports bad input as a
 * FlightRecordError. Sizes and counts from the file are checked before memory is set aside for
 * them.
 */
#include "level/FlightRecord.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <set>

#include "plane/PlanePart.h"
#include "platform/core/Record.h"
#include "platform/core/RecordText.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/physics/Rigidbody.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {

// An array of eight characters without a terminating zero, so sizeof gives exactly the bytes
// written and compared. A copy whose line endings were converted no longer matches.
constexpr char kRunMagic[8] = {'S', 'K', 'Y', 'R', 'U', 'N', '\r', '\n'};
constexpr std::size_t kMaxHeaderBytes = 1u << 20;
constexpr std::size_t kMaxNameLength = 64;
constexpr float kMaxPlace = 1e6f;      // world units and units per second: far beyond any level
constexpr float kMaxMotion = 1e9f;     // accelerations of a plane carried by a finger can be large
constexpr float kMaxAxisValue = 1e3f;  // axes are -1 … 1 and buttons small positive numbers
constexpr int kMaxPickups = 100000;
constexpr double kMaxClockSeconds = 1e9;  // some thirty years of play
// Write does not check its outcome against this set but Read does, so a new outcome has to be
// added here before its runs can be read back.
const std::set<std::string, std::less<>> kOutcomes = {"completed", "failed", "stopped", "out_of_area",
                                                      "timeout"};

// Lowest byte first on any machine: 0x01020304 is stored as 04 03 02 01, and RunReader::U32 puts
// it together again.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutF32(std::vector<std::uint8_t>& out, float v) {
  PutU32(out, std::bit_cast<std::uint32_t>(v));
}
// Seven bits to a byte, lowest first, with the top bit set while more follow. 300 becomes AC 02:
// its low seven bits 2C with the top bit added, then 300 >> 7 = 2.
void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

// Reads the bytes front to back; every read past the end is a truncated file.
class RunReader {
 public:
  RunReader(std::span<const std::uint8_t> bytes, std::string_view what) : bytes_(bytes), what_(what) {}
  [[noreturn]] void Fail(const std::string& why) const {
    throw FlightRecordError("the run file '" + what_ + "' cannot be used: " + why);
  }
  void Need(std::size_t n) const {
    // at_ never passes the end, so the subtraction cannot wrap; adding n to at_ instead could
    // overflow for a huge n.
    if (bytes_.size() - at_ < n) Fail("it ends early (cut off?)");
  }
  std::span<const std::uint8_t> Take(std::size_t n) {
    Need(n);
    const auto s = bytes_.subspan(at_, n);
    at_ += n;
    return s;
  }
  std::uint32_t U32() {
    const auto s = Take(4);
    // The bytes are widened before shifting, since a top byte of 0x80 or more shifted by 24 as an
    // int would run into the sign bit.
    return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
           static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
  }
  // NaN and infinity are refused along with values whose size exceeds the limit, so later code can
  // compare these numbers without special cases.
  float F32(float limit, const char* name) {
    const float v = std::bit_cast<float>(U32());
    if (!std::isfinite(v) || std::fabs(v) > limit) Fail(std::string(name) + " is not a sensible number");
    return v;
  }
  // Accepts at most five bytes, 35 bits, which leaves 31 bits for the step distance beside the
  // four axis bits. A fifth byte that still asks for more is an error, so a run of set top bits
  // cannot keep the loop going.
  std::uint64_t Varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const std::uint8_t b = Take(1)[0];
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    Fail("a change's step is too long");
  }
  bool AtEnd() const { return at_ == bytes_.size(); }
  const std::string& What() const { return what_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  std::string what_;
};

// The type is a demand, not an exact match, for numbers: number_unsigned accepts any integer from
// 0 up, and number_float accepts whole numbers too, so a time written as 12 passes. Other types
// must match exactly. The result refers into the header, which has to outlive it.
const Json& Member(const RunReader& in, const Json& header, const char* name, Json::value_t type) {
  const auto it = header.find(name);
  if (it == header.end()) in.Fail(std::string("its header has no \"") + name + "\"");
  const bool ok = type == Json::value_t::number_unsigned ? it->is_number_integer() && *it >= 0
                  : type == Json::value_t::number_float  ? it->is_number()
                                                         : it->type() == type;
  if (!ok) in.Fail(std::string("its header's \"") + name + "\" has the wrong type");
  return *it;
}

// The caller must already know that the value is a string; get would otherwise throw a JSON error
// in place of a FlightRecordError.
std::string ShortName(const RunReader& in, const Json& value, const char* what) {
  const std::string s = value.get<std::string>();
  if (s.size() > kMaxNameLength || !IsSafeFileName(s)) in.Fail(std::string("its ") + what + " is not a name");
  return s;
}

// One FNV-1a round for each of the four bytes of the float. It works on the bit pattern, so the
// smallest difference in a value counts, and 0 and -0 hash differently.
std::uint64_t Fnv(std::uint64_t h, float v) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) {
    h ^= (bits >> (8 * i)) & 0xFF;
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace

std::vector<std::uint8_t> FlightRecord::Write() const {
  Json header = Json::object();
  header["gameVersion"] = gameVersion;
  header["level"] = level;
  header["outcome"] = outcome;
  header["pickups"] = pickups;
  header["seconds"] = ToJsonValue(seconds);
  header["hash"] = hash;
  header["axes"] = axes;
  header["clock"] = Json::object({{"time", clock.time},
                                  {"fixedTime", clock.fixedTime},
                                  {"unscaledTime", clock.unscaledTime},
                                  {"accumulator", clock.accumulator},
                                  {"frame", clock.frame}});
  // The plane is written as record text and parsed again so that it sits in the header as a nested
  // object, not as a quoted string.
  header["plane"] = ParseJson(WriteRecordText(plane), "plane");
  const std::string text = WriteJson(header);

  std::vector<std::uint8_t> out(std::begin(kRunMagic), std::end(kRunMagic));
  // Only an estimate, and the vector grows past it when needed. Six bytes per change are two for
  // the step and axis and four for the value.
  out.reserve(text.size() + 64 + changes.size() * 6);
  PutU32(out, kFlightRecordFormat);
  PutU32(out, static_cast<std::uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
  // Nine floats, with the rotation's w first and only x and y for the velocity; Read expects this
  // order.
  for (float f :
       {releasePosition.x, releasePosition.y, releasePosition.z, releaseRotation.w, releaseRotation.x,
        releaseRotation.y, releaseRotation.z, releaseVelocity.x, releaseVelocity.y})
    PutF32(out, f);
  PutU32(out, static_cast<std::uint32_t>(partMotions.size()));
  for (const PartMotion& m : partMotions)
    for (const Vec3& v : {m.lastPosition, m.lastVelocity, m.velocity, m.acceleration})
      for (int i = 0; i < 3; ++i) PutF32(out, v[i]);
  PutU32(out, launchStep);
  PutU32(out, flightSteps);
  PutU32(out, static_cast<std::uint32_t>(changes.size()));
  std::uint32_t last = 0;
  for (const AxisChange& c : changes) {
    // Holds the distance from the previous change in the upper bits and the axis in the lowest
    // four. The changes must therefore be in step order, or the unsigned subtraction wraps, and an
    // axis index must be below 16. A change 20 steps on for axis 3 is 20 * 16 + 3 = 323, stored as
    // C3 02.
    PutVarint(out, (static_cast<std::uint64_t>(c.step - last) << 4) | c.axis);
    PutF32(out, c.value);
    last = c.step;
  }
  return out;
}

// Checks from the outside in: size, magic and format first, then the header, then the binary part,
// whose limits come from the header's plane and axes. Errors from the JSON parser and the plane
// reader are caught and passed on through Fail, so they reach the caller as a FlightRecordError.
FlightRecord FlightRecord::Read(std::span<const std::uint8_t> bytes, std::string_view what) {
  RunReader in(bytes, what);
  if (bytes.size() > kMaxFlightRecordBytes) in.Fail("it is larger than any run the game records");
  const auto magic = in.Take(sizeof kRunMagic);
  if (std::memcmp(magic.data(), kRunMagic, sizeof kRunMagic) != 0) in.Fail("it is not a Skywright run file");
  if (const std::uint32_t format = in.U32(); format != kFlightRecordFormat)
    in.Fail("it is written in run format " + std::to_string(format) + ", which this version (format " +
            std::to_string(kFlightRecordFormat) + ") does not read");
  const std::uint32_t headerBytes = in.U32();
  if (headerBytes > kMaxHeaderBytes) in.Fail("its header is larger than any the game writes");
  const auto headerSpan = in.Take(headerBytes);
  Json header;
  try {
    header = ParseJson(std::string_view(reinterpret_cast<const char*>(headerSpan.data()), headerSpan.size()),
                       in.What());
  } catch (const std::exception& e) {
    in.Fail(std::string("its header is not JSON (") + e.what() + ")");
  }
  if (!header.is_object()) in.Fail("its header is not a JSON object");

  FlightRecord r;
  r.gameVersion = Member(in, header, "gameVersion", Json::value_t::string).get<std::string>();
  // The version must be equal, not merely compatible. The text from the file is cut to 64
  // characters before it goes into the message.
  if (r.gameVersion != kGameVersion)
    in.Fail("it was recorded by Skywright " + r.gameVersion.substr(0, kMaxNameLength) + " and this is " +
            std::string(kGameVersion) + "; the flight would not be the same");
  r.level = ShortName(in, Member(in, header, "level", Json::value_t::string), "level");
  r.outcome = Member(in, header, "outcome", Json::value_t::string).get<std::string>();
  if (!kOutcomes.contains(r.outcome)) in.Fail("its outcome is not one the game knows");
  const Json& pickups = Member(in, header, "pickups", Json::value_t::number_unsigned);
  // Compared while still a JSON number, because get<int> would narrow a larger value before it
  // could be refused.
  if (pickups > kMaxPickups) in.Fail("its pickup count is absurd");
  r.pickups = pickups.get<int>();
  r.seconds = Member(in, header, "seconds", Json::value_t::number_float).get<float>();
  if (!std::isfinite(r.seconds) || r.seconds < 0) in.Fail("its flight time is not a sensible number");
  r.hash = Member(in, header, "hash", Json::value_t::string).get<std::string>();
  // This is the form PlaneStateHash produces: lower case and padded to 16 digits.
  if (r.hash.size() != 16 || r.hash.find_first_not_of("0123456789abcdef") != std::string::npos)
    in.Fail("its hash is not 16 hexadecimal digits");
  const Json& axes = Member(in, header, "axes", Json::value_t::array);
  if (axes.size() > kMaxRecordedAxes) in.Fail("it names more control axes than a plane has");
  for (const Json& a : axes) {
    if (!a.is_string()) in.Fail("a control axis name is not text");
    std::string name = ShortName(in, a, "control axis name");
    for (const std::string& other : r.axes)
      if (other == name) in.Fail("it names the control axis '" + name + "' twice");
    r.axes.push_back(std::move(name));
  }
  const Json& clock = Member(in, header, "clock", Json::value_t::object);
  for (auto [name, field] :
       {std::pair{"time", &r.clock.time}, std::pair{"fixedTime", &r.clock.fixedTime},
        std::pair{"unscaledTime", &r.clock.unscaledTime}, std::pair{"accumulator", &r.clock.accumulator}}) {
    *field = Member(in, clock, name, Json::value_t::number_float).get<double>();
    if (!std::isfinite(*field) || *field < 0 || *field > kMaxClockSeconds)
      in.Fail(std::string("its clock's \"") + name + "\" is not a sensible time");
  }
  r.clock.frame = Member(in, clock, "frame", Json::value_t::number_unsigned).get<std::uint64_t>();
  const Json& plane = Member(in, header, "plane", Json::value_t::object);
  try {
    r.plane = ReadPlaneFile(WriteJson(plane), "plane of the run");
  } catch (const std::exception& e) {
    in.Fail(e.what());
  }

  r.releasePosition.x = in.F32(kMaxPlace, "the release position");
  r.releasePosition.y = in.F32(kMaxPlace, "the release position");
  r.releasePosition.z = in.F32(kMaxPlace, "the release position");
  r.releaseRotation.w = in.F32(2, "the release rotation");
  r.releaseRotation.x = in.F32(2, "the release rotation");
  r.releaseRotation.y = in.F32(2, "the release rotation");
  r.releaseRotation.z = in.F32(2, "the release rotation");
  // The limit of 2 per component only catches wild values; this asks for unit length to within
  // 0.001, as a quaternion needs to stand for a rotation.
  if (std::fabs(glm::length(r.releaseRotation) - 1) > 1e-3f)
    in.Fail("the release rotation is not a rotation");
  r.releaseVelocity.x = in.F32(kMaxPlace, "the release velocity");
  r.releaseVelocity.y = in.F32(kMaxPlace, "the release velocity");
  const std::uint32_t motions = in.U32();
  // There may be fewer motions than parts but not more. The check comes before the resize, so the
  // count in the file cannot demand a huge block.
  if (motions > kMaxPlaneParts || motions > r.plane.PlaneParts.size())
    in.Fail("it holds more part motions than its plane has parts");
  r.partMotions.resize(motions);
  for (PartMotion& m : r.partMotions)
    for (Vec3* v : {&m.lastPosition, &m.lastVelocity, &m.velocity, &m.acceleration})
      for (int i = 0; i < 3; ++i) (*v)[i] = in.F32(kMaxMotion, "a part's motion");
  r.launchStep = in.U32();
  r.flightSteps = in.U32();
  if (r.launchStep > kMaxRecordedSteps || r.flightSteps > kMaxRecordedSteps)
    in.Fail("it is longer than any run the game records");
  // The bound below allows one change per axis on each step from 0 to flightSteps inclusive: 600
  // steps and 4 axes allow 601 * 4 = 2404. It is worked out in 64 bits so that neither the
  // addition nor the product wraps.
  const std::uint32_t count = in.U32();
  // A change takes at least five bytes: a count the rest of the file cannot hold is refused
  // before anything is reserved for it.
  if (count > (static_cast<std::uint64_t>(r.flightSteps) + 1) * r.axes.size() || count > bytes.size() / 5)
    in.Fail("it holds more control changes than its flight has steps");
  r.changes.reserve(count);
  std::uint64_t step = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t v = in.Varint();
    // The distances are summed in 64 bits and the sum is tested against flightSteps before it is
    // narrowed, so a large distance cannot wrap round to a step that looks valid. A distance of 0
    // is allowed, as several axes may change on one step.
    step += v >> 4;
    AxisChange c;
    c.axis = static_cast<std::uint8_t>(v & 0xF);
    if (c.axis >= r.axes.size()) in.Fail("a control change names no recorded axis");
    if (step > r.flightSteps) in.Fail("a control change lies after the end of the flight");
    c.step = static_cast<std::uint32_t>(step);
    c.value = in.F32(kMaxAxisValue, "a control value");
    r.changes.push_back(c);
  }
  // Leftover bytes mean that the counts and the contents disagree, so the file is refused even
  // though everything before them was readable.
  if (!in.AtEnd()) in.Fail("it goes on after its last control change");
  return r;
}

FlightRecord FlightRecord::ReadFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = fs::ReadBytes(path, kMaxFlightRecordBytes);
  } catch (const std::exception& e) {
    throw FlightRecordError(std::string("the run file cannot be read: ") + e.what());
  }
  // Error messages from here on name the file without its folder.
  return Read(bytes, std::filesystem::path(path).filename().string());
}

void FlightRecord::WriteFile(const std::string& path) const {
  // The bytes are complete before the file is touched, so an exception while building them leaves
  // an existing file as it was.
  const std::vector<std::uint8_t> bytes = Write();
  fs::WriteBytesAtomic(path, bytes);
}

// Winning comes first, then pickups, then fewer steps. A completed run with no pickups beats a
// failed one with nine, and between completed runs three pickups in 900 steps beat two in 500.
// Runs equal in all three give false both ways, so a tie never counts as better.
bool FlightRecord::IsBetterThan(const FlightRecord& other) const {
  const bool won = outcome == "completed", otherWon = other.outcome == "completed";
  if (won != otherWon) return won;
  if (pickups != other.pickups) return pickups > other.pickups;
  return flightSteps < other.flightSteps;
}

// Chains the part's position, rotation, velocities and durability onto h. The order is part of the
// result: moving, adding or dropping a value changes the hash, and hashes stored in earlier runs
// would no longer match.
std::uint64_t HashPartState(std::uint64_t h, const PlanePart& part) {
  const SceneObject& object = part.Object();
  const Vec3 p = object.GetTransform().Position();
  const Quat q = object.GetTransform().Rotation();
  for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) h = Fnv(h, f);
  // The body is searched for from the part upwards, since a part may belong to a body on a parent.
  // Without one, zeros are hashed, which keeps the number of values per part the same.
  const Rigidbody* body = object.GetComponentInParent<Rigidbody>();
  const Vec3 v = body ? body->Velocity() : Vec3(0);
  const Vec3 w = body ? body->AngularVelocity() : Vec3(0);
  for (float f : {v.x, v.y, v.z, w.x, w.y, w.z}) h = Fnv(h, f);
  return Fnv(h, part.data.Durability);
}

// The losses are the starting value, so they affect the result along with the parts. Each part's
// hash feeds the next, which makes the order in which the scene returns the parts matter.
std::string PlaneStateHash(const Scene& scene, std::uint64_t losses) {
  std::uint64_t h = losses;
  for (const PlanePart* part : scene.FindComponents<PlanePart>(true)) h = HashPartState(h, *part);
  // Sixteen digits and the terminating zero. Leading zeros are kept, so 255 gives 00000000000000ff
  // and the text has the length Read demands.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

}  // namespace sw
