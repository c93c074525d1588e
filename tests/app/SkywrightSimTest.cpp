// The built skywright-sim program, run as a player or a script would run it.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/SimRunner.h"
#include "platform/core/Preferences.h"
#include "platform/core/Record.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "shared/PlaneRecords.h"
#include "support/PlaneBuilders.h"

namespace sw {
namespace {

using testing::RunSim;
using testing::SimRun;

// The shared libraries a program names (DT_NEEDED of its dynamic section); throws when the
// file is not a 64-bit ELF program with one.
std::vector<std::string> NeededLibraries(const std::string& path) {
  // The open is not checked here: a file that cannot be opened fails at the first readAt and is
  // reported as cut short.
  std::ifstream in(path, std::ios::binary);
  // Reads exactly size bytes at an absolute offset or throws, so the code below never works on a
  // half-filled struct.
  auto readAt = [&](std::streamoff at, void* out, std::size_t size) {
    in.seekg(at);
    in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    if (!in) throw std::runtime_error(path + ": cut short");
  };
  Elf64_Ehdr header{};
  readAt(0, &header, sizeof header);
  // The first four bytes must be the ELF magic. The class matters as much, because the Elf64
  // structs used from here on have a different layout from the 32-bit ones.
  if (std::string(reinterpret_cast<const char*>(header.e_ident), 4) != ELFMAG ||
      header.e_ident[EI_CLASS] != ELFCLASS64)
    throw std::runtime_error(path + ": not a 64-bit ELF file");
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  // The offset steps by the entry size the header states, not by the size of the struct, though
  // only the struct's bytes are read from each entry.
  for (std::size_t i = 0; i < sections.size(); ++i)
    readAt(static_cast<std::streamoff>(header.e_shoff + i * header.e_shentsize), &sections[i],
           sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& dynamic : sections) {
    if (dynamic.sh_type != SHT_DYNAMIC) continue;
    // A dynamic section's sh_link is the index of the string table that holds its names; at()
    // throws if the index is beyond the table.
    const Elf64_Shdr& strings = sections.at(dynamic.sh_link);
    std::string names(strings.sh_size, '\0');
    readAt(static_cast<std::streamoff>(strings.sh_offset), names.data(), names.size());
    std::vector<std::string> needed;
    // The condition leaves out a partial entry at the end. With entries of 16 bytes, a size of 40
    // gives those at 0 and 16, and stops at 32 because 48 is more than 40.
    for (std::size_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry{};
      readAt(static_cast<std::streamoff>(dynamic.sh_offset + at), &entry, sizeof entry);
      // DT_NULL ends the list even when the section has room for further entries.
      if (entry.d_tag == DT_NULL) break;
      // The entry holds a byte offset into the string table, and the name runs from there to its
      // terminating zero.
      if (entry.d_tag == DT_NEEDED) needed.emplace_back(names.c_str() + entry.d_un.d_val);
    }
    // The first dynamic section decides the answer, which is empty if the program names no
    // library.
    return needed;
  }
  throw std::runtime_error(path + ": no dynamic section");
}

// Fixture that builds small planes in memory, writes them to a temporary folder and hands their
// paths to the sim. GoogleTest makes a new fixture for each test, so files and captured errors are
// not shared between tests.
class SkywrightSimTest : public ::testing::Test {
 protected:
  // Runs the program with the test part templates as its resources.
  SimRun Sim(const std::string& arguments) { return RunSim(arguments, folder_.File("stderr.txt")); }
  // The path comes back without quotes; callers add them when they put it on a command line, and
  // use it bare to read the file.
  std::string WritePlane(const std::string& name, const PlaneTreeJsonFormat& plane) {
    const std::string path = folder_.File(name);
    fs::WriteTextAtomic(path, WriteRecord(plane));
    return path;
  }
  // An intact part with no other figures, off its parent's origin.
  static PlanePartData Part(const std::string& templateName, const std::string& id, const std::string& parent,
                            float rotation) {
    return test::PartRecord(test::PartFigures{}, templateName, id, parent, {0.25f, -0.125f}, rotation);
  }
  // body → wing → rudder, body → thruster; ids a, b, c, d in the 36-character form.
  static PlaneTreeJsonFormat Plane() {
    const std::string a = "aaaaaaaa-0000-4000-8000-000000000000", b = "bbbbbbbb-0000-4000-8000-000000000000",
                      c = "cccccccc-0000-4000-8000-000000000000", d = "dddddddd-0000-4000-8000-000000000000";
    PlaneTreeJsonFormat plane;
    // The list is already in depth-first order, a, b, c, d, which lets the inspect test compare
    // the printed tree with it index by index. Keep that order when adding parts.
    plane.PlaneParts = {Part("TestBody", a, "", 0), Part("TestWing", b, a, 3.5f),
                        Part("TestRudder", c, b, 11.25f), Part("TestThruster", d, a, 180)};
    // Part() sets the same offset on whatever it makes, so the root is moved back to the origin
    // here.
    plane.PlaneParts[0].LocalPosition = {0, 0};
    // Each part has a record in exactly one of these lists, and that list matches the kind inspect
    // prints: b is in LiftParts and is reported as Lift.
    plane.StructuralParts = {StructuralPartData{a}};
    plane.LiftParts = {LiftPartData{b, 2, 0.8f, 0.2f, {0.25f, 0}}};
    plane.RudderParts = {RudderPartData{c, 10}};
    plane.ThrustParts = {ThrustPartData{d, 40, {-0.3f, 0.1f}, 30, 25}};
    plane.PlanePresentationData.PlaneName = "Sim";
    return plane;
  }
  test::TempFolder folder_;
};

TEST_F(SkywrightSimTest, InspectPrintsTheTreeInDepthFirstOrder) {
  const SimRun run = Sim("inspect '" + WritePlane("Sim.json", Plane()) + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Json report = ParseJson(run.out);
  EXPECT_EQ(report["parts"], 4);
  EXPECT_EQ(report["root"], "aaaaaaaa-0000-4000-8000-000000000000");
  ASSERT_EQ(report["tree"].size(), 4u);
  // In the order of PlaneParts: body, wing, rudder, thruster.
  const char* kinds[] = {"Structural", "Lift", "Rudder", "Thrust"};
  const char* templates[] = {"TestBody", "TestWing", "TestRudder", "TestThruster"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(report["tree"][i]["Kind"], kinds[i]);
    EXPECT_EQ(report["tree"][i]["TemplateName"], templates[i]);
    EXPECT_EQ(report["tree"][i]["PartID"], Plane().PlaneParts[i].PartID);
    EXPECT_EQ(report["tree"][i]["ParentID"], Plane().PlaneParts[i].ParentID);
  }
}

TEST_F(SkywrightSimTest, InspectPrintsTheBalance) {
  // Given an area, the test plane's wing lifts, so the plane has a centre of lift.
  PlaneTreeJsonFormat winged = Plane();
  winged.PlaneParts[1].AreaCrossSectionY = 0.5f;
  const SimRun run = Sim("inspect '" + WritePlane("Winged.json", winged) + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const Json report = ParseJson(run.out);
  ASSERT_EQ(report["centerOfLift"].size(), 2u);
  EXPECT_TRUE(report["centerOfLift"][0].is_number() && report["centerOfLift"][1].is_number());
  EXPECT_NE(report["centerOfLift"], report["centerOfMass"]);
  EXPECT_TRUE(report["staticMargin"].is_number());
  EXPECT_NE(report["balance"], "no lift");

  // A lone body has no lift: its centre of lift is its centre of mass and its margin 0, not NaN.
  PlaneTreeJsonFormat lone = Plane();
  // Only the body stays. The lift, rudder and thrust records name parts that are now gone, so they
  // are cleared as well, while the structural record still belongs to the body.
  lone.PlaneParts.resize(1);
  lone.LiftParts.clear();
  lone.RudderParts.clear();
  lone.ThrustParts.clear();
  const SimRun alone = Sim("inspect '" + WritePlane("Lone.json", lone) + "'");
  ASSERT_EQ(alone.status, 0) << alone.err;
  const Json body = ParseJson(alone.out);
  EXPECT_EQ(body["centerOfLift"], body["centerOfMass"]);
  EXPECT_EQ(body["staticMargin"], 0);
  EXPECT_EQ(body["balance"], "no lift");
}

TEST_F(SkywrightSimTest, ResaveWritesTheSameCompactText) {
  const std::string in = WritePlane("Sim.json", Plane());
  const SimRun run = Sim("resave '" + in + "' '" + folder_.File("Out.json") + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  // The input was written by WriteRecord too, so the texts must match byte for byte, not just hold
  // the same values.
  EXPECT_EQ(fs::ReadText(folder_.File("Out.json")), fs::ReadText(in));
}

TEST_F(SkywrightSimTest, BadInputEndsWithOneLineNamingTheFile) {
  PlaneTreeJsonFormat twice = Plane();
  // The thruster takes the wing's id, so two parts of the plane share one.
  twice.PlaneParts[3].PartID = twice.PlaneParts[1].PartID;
  PlaneTreeJsonFormat missing = Plane();
  missing.PlaneParts[2].TemplateName = "NoSuchPart";
  fs::WriteText(folder_.File("NotJson.json"), "{\"PlaneParts\":[");
  const struct {
    std::string file;
    const char* problem;
  } cases[] = {{WritePlane("Twice.json", twice), "appears twice"},
               {WritePlane("Missing.json", missing), "NoSuchPart"},
               {folder_.File("NotJson.json"), "NotJson.json"},
               {folder_.File("Absent.json"), "cannot be read"}};
  // The message must name both the file and the problem. For the broken JSON the problem text is
  // just the file name, so the parser's wording is left open.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const SimRun run = Sim("inspect '" + c.file + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // exactly one line
    EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
  }
  // Checked before the resave as well, so that the check after it can only be about what that
  // command wrote.
  EXPECT_FALSE(fs::Exists(folder_.File("Out.json")));
  EXPECT_EQ(Sim("resave '" + cases[0].file + "' '" + folder_.File("Out.json") + "'").status, 1);
  EXPECT_FALSE(fs::Exists(folder_.File("Out.json")));  // nothing written for a bad plane
}

TEST_F(SkywrightSimTest, PrefsPrintsTheStore) {
  {
    // The store lives in a block of its own, so this process has let go of it before the sim opens
    // the same folder.
    PreferenceStore store(folder_.File("preferences.sqlite"));
    store.SetInt("CrystalCurrency", 10);
    store.SetFloat("MasterVolume", 0.75f);
    store.SetString("Name", "pilot");
    store.Save();
  }
  const SimRun run = Sim("prefs --data-dir '" + folder_.Path() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  // Both sides are parsed, so spacing does not matter, and 0.75 is exact as a float, so it
  // compares equal without a tolerance.
  EXPECT_EQ(ParseJson(run.out), ParseJson(R"({"CrystalCurrency":10,"MasterVolume":0.75,"Name":"pilot"})"));
}

// The sim runs for milliseconds: it must not load the window system, GL, sound or the HTTP
// client, whose libraries cost it more than a flight. It links the game's stand-ins instead.
TEST_F(SkywrightSimTest, LoadsNoWindowGlSoundOrNetworkLibraries) {
  // These are the libraries the program itself names; what those libraries load in turn is not
  // followed.
  const std::vector<std::string> needed = NeededLibraries(SKYWRIGHT_SIM_PATH);
  ASSERT_FALSE(needed.empty());
  bool bullet = false;
  for (const std::string& library : needed) {
    SCOPED_TRACE(library);
    // Matching the start of the name accepts any version suffix after it.
    bullet = bullet || library.starts_with("libBulletDynamics");
    for (const char* unwanted :
         {"libSDL2", "libGL", "libOpenGL", "libEGL", "libopenal", "libcurl", "libimgui"})
      EXPECT_FALSE(library.starts_with(unwanted));
  }
  EXPECT_TRUE(bullet) << "the flight itself still runs on Bullet";
}

TEST_F(SkywrightSimTest, CommandLineProblems) {
  EXPECT_EQ(Sim("--help").status, 0);
  EXPECT_NE(Sim("--help").out.find("inspect PLANE.json"), std::string::npos);
  // Status 2 means the command line itself is wrong, status 1 that a well-formed command failed on
  // its input. The test never writes x.json, so getting 2 for it shows that the options are
  // refused before the plane is read.
  for (const char* bad : {"", "frobnicate", "inspect", "inspect a.json b.json", "prefs",
                          "inspect x.json --speed 3", "inspect x.json --data-dir"}) {
    SCOPED_TRACE(bad);
    const SimRun run = Sim(bad);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  // The command line is fine here but the folder is missing, hence 1; and a command that only
  // reads must not create the folder.
  EXPECT_EQ(Sim("prefs --data-dir '" + folder_.File("nowhere") + "'").status, 1);
  EXPECT_FALSE(fs::Exists(folder_.File("nowhere")));
}

}  // namespace
}  // namespace sw
