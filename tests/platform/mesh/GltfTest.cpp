/*
 * Checks the glTF reader and writer against each other and against files made by hand. Meshes
 * built in memory are written and read back value for value, while TriangleFile supplies a minimal
 * JSON document that tests alter field by field before loading it. Most loading goes through
 * memory; the TempFolder fixture gives real paths to the tests of file extensions and of buffers
 * kept in separate files. Input that must be refused has to surface as MeshError, and several
 * tests also check that its message names the file.
 */
#include "platform/mesh/Gltf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/core/Storage.h"
#include "platform/mesh/MeshBuilder.h"

namespace sw {
namespace {

using nlohmann::json;

// Packs three bytes into 24 bits and writes them as four 6-bit digits. Missing bytes at the end
// count as zero and their digits become '='. The triangle's 44 bytes make 14 full groups and one
// of two bytes, so 60 characters ending in a single '='.
std::string Base64(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t chunk = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += digits[chunk >> 18 & 63];
    out += digits[chunk >> 12 & 63];
    out += i + 1 < bytes.size() ? digits[chunk >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? digits[chunk & 63] : '=';
  }
  return out;
}

// One triangle (0,0,0), (1,0,0), (0,1,0) as floats, then its indices 0, 1, 2 as 16-bit numbers.
std::vector<std::uint8_t> TriangleBuffer() {
  const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // The fourth index is padding that brings the buffer to 36 + 8 = 44 bytes; the file's index view
  // covers only the first 6 of those 8.
  const std::uint16_t idx[4] = {0, 1, 2, 0};
  std::vector<std::uint8_t> bytes(sizeof p + sizeof idx);
  std::memcpy(bytes.data(), p, sizeof p);
  // The bytes are copied in the machine's own order, which matches glTF's little-endian layout
  // only on a little-endian host.
  std::memcpy(bytes.data() + sizeof p, idx, sizeof idx);
  return bytes;
}

// A small file by hand: node 0 (moved by (10, 0, 0), scaled 2) holds node 1 (turned 90° about z),
// which shows the triangle without normals, in a red-tinted material.
json TriangleFile() {
  // glTF stores rotations as quaternions in x, y, z, w order. For 90° about z, z and w are the
  // sine and cosine of 45°, both the square root of 0.5.
  const double s = std::sqrt(0.5);
  // nlohmann::json turns a braced list into an object when every element is a pair starting with a
  // string, and into an array otherwise. The extra braces around single entries are what make them
  // arrays of one object, so they can't be trimmed.
  return {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes",
       {{{"translation", {10, 0, 0}}, {"scale", {2, 2, 2}}, {"children", {1}}},
        {{"rotation", {0, 0, s, s}}, {"mesh", 0}}}},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", 0}}}}}}},
      {"materials", {{{"pbrMetallicRoughness", {{"baseColorFactor", {1, 0.5, 0.5, 1}}}}}}},
      {"accessors",
       {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
        {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
      {"bufferViews",
       {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
        {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}}},
      {"buffers",
       {{{"byteLength", 44}, {"uri", "data:application/octet-stream;base64," + Base64(TriangleBuffer())}}}},
  };
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The name given here is only a label, since nothing is on disk. The buffer must therefore travel
// inside the JSON as a data URI.
Mesh Load(const json& file) {
  return LoadGltfFromBytes(Bytes(file.dump()), "tri.gltf");
}

class TempFolder : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test programs running at the same time apart, and the counter keeps
    // tests within one process apart. The `models` subfolder leaves room for a file that is beside
    // it but outside it.
    folder_ = (std::filesystem::temp_directory_path() /
               ("sw-gltf-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                  .string();
    std::filesystem::create_directories(folder_ + "/models");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

// Joins an opaque box and a half-transparent wing, so the round trip covers several parts,
// differing colours and an alpha below 1.
Mesh Sample() {
  Mesh m = MeshBuilder::Box({1, 2, 3}, Color(0.25f, 0.5f, 0.75f, 1));
  MeshBuilder::WingShape s;
  s.sweep = 0.2f;
  Mesh wing = MeshBuilder::Wing(s, Color(1, 0, 0, 0.5f));
  wing.Transform(glm::translate(Mat4(1.0f), Vec3(0, 1, 0)));
  m.Append(wing);
  m.name = "Sample";
  return m;
}

template <typename T>
void ExpectSameValues(const std::vector<T>& read, const std::vector<T>& written, const char* what) {
  // An ASSERT here returns from this helper only, so ExpectSameMesh still goes on to compare the
  // remaining arrays. Stopping at the first difference keeps a mismatch from printing a line per
  // element.
  ASSERT_EQ(read.size(), written.size()) << what;
  for (std::size_t i = 0; i < read.size(); ++i) {
    ASSERT_TRUE(read[i] == written[i]) << what << " differ first at " << i;
  }
}

// Compares exactly, with no tolerance, because the values are expected to survive the trip
// unchanged. The name is left out: the reader takes it from the file name, not from the written
// mesh.
void ExpectSameMesh(const Mesh& read, const Mesh& written) {
  ExpectSameValues(read.positions, written.positions, "positions");
  ExpectSameValues(read.normals, written.normals, "normals");
  ExpectSameValues(read.uvs, written.uvs, "uvs");
  ExpectSameValues(read.colors, written.colors, "colors");
  ExpectSameValues(read.indices, written.indices, "indices");
}

class GltfFormats : public testing::TestWithParam<GltfFormat> {};

TEST_P(GltfFormats, WrittenMeshReadsBackExactly) {
  const Mesh written = Sample();
  const Mesh read = LoadGltfFromBytes(WriteGltfBytes(written, GetParam()), "sample");
  ExpectSameMesh(read, written);
  // Lower case on purpose: the written mesh is called "Sample", so this shows the name came from
  // the argument.
  EXPECT_EQ(read.name, "sample");
}

INSTANTIATE_TEST_SUITE_P(Gltf, GltfFormats, testing::Values(GltfFormat::Text, GltfFormat::Binary));

TEST_F(TempFolder, SaveChoosesTheFormatByExtensionAndLoadReadsEither) {
  const Mesh written = Sample();
  SaveGltf(written, folder_ + "/a.gltf");
  // The upper-case extension shows that the choice of format ignores case.
  SaveGltf(written, folder_ + "/b.GLB");
  const std::string text = fs::ReadText(folder_ + "/a.gltf");
  EXPECT_NE(text.find("data:application/octet-stream;base64,"), std::string::npos);
  EXPECT_EQ(fs::ReadText(folder_ + "/b.GLB").substr(0, 4), "glTF");
  ExpectSameMesh(LoadGltf(folder_ + "/a.gltf"), written);
  ExpectSameMesh(LoadGltf(folder_ + "/b.GLB"), written);
  EXPECT_THROW(SaveGltf(written, folder_ + "/c.obj"), MeshError);
}

TEST(Gltf, WritingNeedsAValidMeshWithTriangles) {
  EXPECT_THROW(WriteGltfBytes(Mesh{}, GltfFormat::Binary), MeshError);
  Mesh broken = Sample();
  // Points one index far past the last vertex, so the writer has to validate the mesh before it
  // produces any bytes.
  broken.indices.back() = 100000;
  EXPECT_THROW(WriteGltfBytes(broken, GltfFormat::Text), MeshError);
}

TEST(Gltf, NodePlacementsAndMaterialColourAreApplied) {
  const Mesh m = Load(TriangleFile());
  ASSERT_EQ(m.TriangleCount(), 1u);
  // (1,0,0) turned 90° about z is (0,1,0); scaled by 2 and moved by 10 along x: (10,2,0).
  const Vec3 expected[3] = {{10, 0, 0}, {10, 2, 0}, {8, 0, 0}};
  // Positions are looked up through the indices, so the test does not depend on how the reader
  // orders vertices. The third corner (0,1,0) turns into (-1,0,0), which scaled by 2 and moved by
  // 10 gives (8,0,0); the child's turn applies before the parent's scale and move.
  for (int i = 0; i < 3; ++i) {
    const Vec3 p = m.positions[m.indices[i]];
    EXPECT_NEAR(glm::distance(p, expected[i]), 0.0f, 1e-5f) << i;
    EXPECT_NEAR(m.normals[m.indices[i]].z, 1.0f, 1e-6f);  // flat normal made for the file
  }
  ASSERT_EQ(m.colors.size(), 3u);
  EXPECT_EQ(m.colors[0], Vec4(1, 0.5f, 0.5f, 1));
}

TEST(Gltf, TriangleStripsBecomeTrianglesWoundTheSameWay) {
  // The unit square as a strip 0, 1, 2, 3: every second triangle is listed the other way round.
  json file = TriangleFile();
  // Replaces both nodes with a single unplaced one, so the normals checked below come from the
  // winding alone.
  file["nodes"] = {{{"mesh", 0}}};
  file["meshes"][0]["primitives"][0]["mode"] = 5;
  file["accessors"][0]["count"] = 4;
  file["accessors"][1]["count"] = 4;
  // Counts, views and buffer have to change together: four positions of 12 bytes fill 48, and the
  // four 2-byte indices follow at offset 48.
  file["bufferViews"][0]["byteLength"] = 48;
  file["bufferViews"][1] = {{"buffer", 0}, {"byteOffset", 48}, {"byteLength", 8}};
  const float p[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  const std::uint16_t idx[4] = {0, 1, 2, 3};
  std::vector<std::uint8_t> bytes(sizeof p + sizeof idx);
  std::memcpy(bytes.data(), p, sizeof p);
  std::memcpy(bytes.data() + sizeof p, idx, sizeof idx);
  file["buffers"][0] = {{"byteLength", bytes.size()},
                        {"uri", "data:application/octet-stream;base64," + Base64(bytes)}};
  const Mesh m = Load(file);
  ASSERT_TRUE(m.IsValid()) << m.Problem();
  ASSERT_EQ(m.TriangleCount(), 2u);
  // Read plainly, the second triangle 1, 2, 3 would face -z. Swapping two of its corners, as in 2,
  // 1, 3, turns it to +z, so a missed swap shows up as a normal of -1.
  for (const Vec3& n : m.normals) EXPECT_NEAR(n.z, 1.0f, 1e-6f);  // flat normals follow the winding
}

TEST_F(TempFolder, BuffersInOtherFilesLoadOnlyFromTheMeshFilesFolder) {
  const std::vector<std::uint8_t> buffer = TriangleBuffer();
  fs::WriteBytesAtomic(folder_ + "/models/tri.bin", buffer);
  // The same valid bytes lie outside the folder, so the escape attempt below can't fail merely
  // because the file is missing or malformed.
  fs::WriteBytesAtomic(folder_ + "/outside.bin", buffer);
  json file = TriangleFile();
  file["buffers"][0]["uri"] = "tri.bin";
  fs::WriteText(folder_ + "/models/inside.gltf", file.dump());
  EXPECT_EQ(LoadGltf(folder_ + "/models/inside.gltf").TriangleCount(), 1u);
  // From memory (a bundle entry) no file may be reached at all.
  EXPECT_THROW(LoadGltfFromBytes(Bytes(file.dump()), "inside.gltf"), MeshError);

  file["buffers"][0]["uri"] = "../outside.bin";
  fs::WriteText(folder_ + "/models/escape.gltf", file.dump());
  try {
    LoadGltf(folder_ + "/models/escape.gltf");
    // ADD_FAILURE records the failure without throwing, so the catch below runs only for an error
    // from LoadGltf itself.
    ADD_FAILURE() << "a buffer outside the folder was read";
  } catch (const MeshError& e) {
    EXPECT_NE(std::string(e.what()).find("escape.gltf"), std::string::npos) << e.what();
  }
}

TEST(Gltf, BrokenFilesAreRefusedNamingTheFile) {
  const std::vector<std::uint8_t> glb = WriteGltfBytes(Sample(), GltfFormat::Binary);
  struct Case {
    const char* label;
    std::function<std::vector<std::uint8_t>()> bytes;
    const char* mentions;  // part of the message after the file name
  };
  // Wraps an edit into a function that builds a fresh TriangleFile each time, so one case's damage
  // never reaches another. The edit is captured by value because the returned function outlives
  // this call's parameter.
  const auto edited = [](std::function<void(json&)> edit) {
    return [edit] {
      json file = TriangleFile();
      edit(file);
      return Bytes(file.dump());
    };
  };
  // Each case breaks one thing. Four positions need 48 bytes where the view has 36, so that count
  // runs past the end; a count of 2 fits the view but leaves index 2 without a vertex. The largest
  // counts carry a `u` because they don't fit a signed 32-bit int.
  const Case cases[] = {
      {"not glTF at all", [] { return Bytes("this is not a mesh"); }, "not a readable glTF file"},
      {"truncated binary", [&] { return std::vector<std::uint8_t>(glb.begin(), glb.begin() + 40); },
       "not a readable glTF file"},
      {"accessor past its view", edited([](json& f) { f["accessors"][0]["count"] = 4; }), "past the end"},
      {"view past its buffer", edited([](json& f) { f["bufferViews"][1]["byteLength"] = 60; }), ""},
      {"index past the vertices", edited([](json& f) { f["accessors"][0]["count"] = 2; }),
       "index 2 for 2 vertices"},
      {"no positions", edited([](json& f) {
         // Assigning the whole object drops POSITION; adding NORMAL beside it would leave the file
         // valid in that respect.
         f["meshes"][0]["primitives"][0]["attributes"] = {{"NORMAL", 0}};
       }),
       "no POSITION"},
      {"positions as pairs", edited([](json& f) { f["accessors"][0]["type"] = "VEC2"; }),
       "wrong element type"},
      {"node loop", edited([](json& f) { f["nodes"][1]["children"] = {0}; }), "reached twice"},
      {"missing mesh", edited([](json& f) { f["nodes"][1]["mesh"] = 7; }), ""},
      // Counts that would make room for gigabytes before a byte is read.
      {"absurd vertex count", edited([](json& f) { f["accessors"][0]["count"] = 4000000000u; }),
       "more than the limit"},
      {"huge count over a small view", edited([](json& f) { f["accessors"][0]["count"] = 4000000; }),
       "past the end"},
      {"absurd index count", edited([](json& f) { f["accessors"][1]["count"] = 3000000000u; }),
       "more than the limit"},
      {"index count over a small view", edited([](json& f) { f["accessors"][1]["count"] = 3000000; }),
       "past the end"},
  };
  for (const Case& c : cases) {
    try {
      LoadGltfFromBytes(c.bytes(), "broken.glb");
      ADD_FAILURE() << c.label << " was accepted";
    } catch (const MeshError& e) {
      const std::string message = e.what();
      // rfind with start 0 can match only at the very beginning, so this checks that the message
      // starts with the file name prefix.
      EXPECT_EQ(message.rfind("Mesh file 'broken.glb': ", 0), 0u) << c.label << ": " << message;
      EXPECT_NE(message.find(c.mentions), std::string::npos) << c.label << ": " << message;
    }
  }
}

TEST(Gltf, MissingFileNamesThePath) {
  try {
    LoadGltf("/nonexistent/skywright/wing.glb");
    ADD_FAILURE();
  } catch (const MeshError& e) {
    // Loading by path has to report the full path, not just the last part of it.
    EXPECT_NE(std::string(e.what()).find("/nonexistent/skywright/wing.glb"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace sw
