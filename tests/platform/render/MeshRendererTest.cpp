// Mesh renderers as scene files and templates set them up: meshes and textures by name, shared
// materials and a renderer's own copy.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderError.h"
#include "platform/render/TextureLibrary.h"

namespace sw {
namespace {

// Checks how a renderer gets its mesh and material, and who shares them. Object trees are parsed
// from JSON text, then inspected directly or used as prototypes that the active scene clones.
// Meshes come by name from MeshLibrary, which outlives a single renderer, so tests compare
// pointers to tell sharing from copying. The engine is reset around each test because the clones
// live in its active scene.
class MeshRendererTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }

  // The caller owns the returned tree, and it is not part of the active scene; Instantiate makes
  // clones of it there.
  static std::unique_ptr<SceneObject> Build(const char* json) {
    return BuildObjectTree(ParseJson(json), "Test.json");
  }
};

TEST_F(MeshRendererTest, EveryBuiltInMeshIsAValidShape) {
  for (const std::string& name : MeshLibrary::BuiltInNames()) {
    const auto mesh = MeshLibrary::Get(name);
    ASSERT_NE(mesh, nullptr) << name;
    EXPECT_TRUE(mesh->IsValid()) << name << ": " << mesh->Problem();
    EXPECT_FALSE(mesh->Empty()) << name;
    EXPECT_EQ(mesh->normals.size(), mesh->positions.size()) << name;
    // Compares pointers, not contents: a second Get must hand out the same mesh object.
    EXPECT_EQ(MeshLibrary::Get(name), mesh) << name << " is built once and shared";
  }
  // The quad faces a camera that looks along +z.
  for (const Vec3& n : MeshLibrary::Get("Quad")->normals) EXPECT_NEAR(n.z, -1, 1e-5f);
  EXPECT_THROW(MeshLibrary::Get("NoSuchShape"), RenderError);
  // Exists answers false for a name that climbs out through "..", where Get throws for a name it
  // doesn't know.
  EXPECT_FALSE(MeshLibrary::Exists("../Scenes/Startup"));
}

TEST_F(MeshRendererTest, SceneFilesNameMeshesMaterialsAndTextures) {
  auto tree = Build(R"({"name": "Wing", "components": [{"type": "MeshRenderer", "mesh": "Box",
      "material": {"shader": "Unlit", "color": "#ff8000", "texture": "Checker", "textureScale": [2, 3]},
      "tint": [1, 0, 0, 1]}]})");
  auto* r = tree->GetComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mesh.Get(), MeshLibrary::Get("Box"));
  ASSERT_NE(r->sharedMaterial, nullptr);
  EXPECT_EQ(r->sharedMaterial->shader, "Unlit");
  // Hex 80 is 128, so "#ff8000" gives a green of 128/255, a little over one half.
  EXPECT_FLOAT_EQ(r->sharedMaterial->color.g, 128.0f / 255.0f);
  EXPECT_EQ(r->sharedMaterial->mainTexture, TextureLibrary::Get("Checker"));
  EXPECT_EQ(r->sharedMaterial->textureScale, Vec2(2, 3));
  EXPECT_EQ(r->tint, Color(1, 0, 0, 1));

  struct Bad {
    const char* json;
    const char* mentions;
  };
  // One case has an unknown key, the other a known key with a value of the wrong type. Each names
  // the word its error must contain, so that whoever edits the file can find the mistake.
  const Bad bad[] = {
      {R"({"name": "C", "components": [{"type": "MeshRenderer", "material": {"colour": [1, 0, 0, 1]}}]})",
       "colour"},
      {R"({"name": "D", "components": [{"type": "MeshRenderer", "mesh": 5}]})", "mesh"},
  };
  for (const Bad& b : bad) {
    try {
      Build(b.json);
      // Records the failure and carries on, so the remaining cases still run.
      ADD_FAILURE() << b.json << " was accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(b.mentions), std::string::npos) << e.what();
    }
  }
  // Missing files are not malformed files: the renderer loads without the mesh or the picture.
  auto blob = Build(R"({"name": "A", "components": [{"type": "MeshRenderer", "mesh": "Blob",
      "material": {"texture": "Nope"}}]})");
  EXPECT_FALSE(blob->GetComponent<MeshRenderer>()->mesh);
  // The reference tests false, yet it keeps the name it was given.
  EXPECT_EQ(blob->GetComponent<MeshRenderer>()->mesh.name, "Blob");
  EXPECT_EQ(blob->GetComponent<MeshRenderer>()->sharedMaterial->mainTexture, nullptr);
}

// A mesh named in a file is taken from the library when first used, not as the file loads (a
// headless flight never reads the glTF files of its parts); clones made before share it too.
TEST_F(MeshRendererTest, NamedMeshesAreTakenFromTheLibraryWhenFirstUsed) {
  auto first = std::make_shared<Mesh>(MeshBuilder::Box(Vec3(1)));
  auto later = std::make_shared<Mesh>(MeshBuilder::Box(Vec3(2)));
  MeshLibrary::Register("MeshRendererTestShape", first);
  auto prototype = Build(R"({"name": "P", "components": [{"type": "MeshRenderer",
      "mesh": "MeshRendererTestShape"}]})");
  Scene& scene = Engine::Get().ActiveScene();
  MeshRenderer* a = scene.Instantiate(*prototype)->GetComponent<MeshRenderer>();
  MeshRenderer* b = scene.Instantiate(*prototype)->GetComponent<MeshRenderer>();
  // Replaces the mesh after both clones exist but before either has asked for it. Had loading or
  // cloning looked the mesh up, the clones would hold `first`.
  MeshLibrary::Register("MeshRendererTestShape", later);
  EXPECT_EQ(a->mesh.Get(), later);
  EXPECT_EQ(b->mesh.Get(), later);
  // The box of edge 2 is centred, so it reaches 1.0; `first`, of edge 1, would reach 0.5.
  EXPECT_EQ(a->WorldBounds().max.x, 1.0f) << "bounds measure the mesh read on first use";
  MeshLibrary::Register("MeshRendererTestShape", first);
  EXPECT_EQ(a->mesh.Get(), later) << "once taken, the renderer keeps its mesh";
  EXPECT_EQ(MeshLibrary::Get("MeshRendererTestShape"), first);
}

TEST_F(MeshRendererTest, ClonesShareTheMaterialUntilOneTakesItsOwn) {
  auto prototype = Build(R"({"name": "Part", "components": [{"type": "MeshRenderer", "mesh": "Box",
      "material": {"color": [0, 0, 1, 1]}}]})");
  Scene& scene = Engine::Get().ActiveScene();
  MeshRenderer* a = scene.Instantiate(*prototype)->GetComponent<MeshRenderer>();
  MeshRenderer* b = scene.Instantiate(*prototype)->GetComponent<MeshRenderer>();
  EXPECT_EQ(a->sharedMaterial, b->sharedMaterial);
  EXPECT_EQ(a->mesh.Get(), b->mesh.Get()) << "meshes are shared, not copied";

  // The call itself makes the copy and puts it in a's `sharedMaterial`, so the two clones part
  // here, before any colour changes. Code that only reads should use `sharedMaterial`, or it gives
  // up the sharing.
  Material& own = a->GetMaterial();
  EXPECT_TRUE(a->HasOwnMaterial());
  EXPECT_NE(a->sharedMaterial, b->sharedMaterial);
  own.color = Color(0, 1, 0, 1);
  EXPECT_EQ(b->sharedMaterial->color, Color(0, 0, 1, 1)) << "the other clone keeps its colour";
  // Addresses are compared because a second copy would leave `own` pointing at a material the
  // renderer no longer uses.
  EXPECT_EQ(&a->GetMaterial(), &own) << "the own copy is made once";

  MeshRenderer* bare = scene.CreateObject("Bare")->AddComponent<MeshRenderer>();
  EXPECT_EQ(bare->GetMaterial().shader, "Lit") << "a renderer without a material gets a plain one";
}

TEST_F(MeshRendererTest, WorldBoundsFollowThePlacement) {
  MeshRenderer* r = Engine::Get().ActiveScene().CreateObject("Box")->AddComponent<MeshRenderer>();
  r->SetMesh(MeshLibrary::Get("Box"), "Box");
  r->GetTransform().SetPosition({10, 0, 0});
  r->GetTransform().SetLocalScale({2, 4, 1});
  r->GetTransform().SetEulerAngles({0, 0, 90});
  // The unit box is scaled first and then turned, so the 4 units along y end up along x: 10 - 2 =
  // 8 to 10 + 2 = 12. The 2 units along x end up along y, from -1 to 1.
  const Bounds b = r->WorldBounds();
  EXPECT_NEAR(b.min.x, 8, 1e-5f);
  EXPECT_NEAR(b.max.x, 12, 1e-5f) << "the 4-unit side lies along x after a quarter turn";
  EXPECT_NEAR(b.max.y, 1, 1e-5f);
}

}  // namespace
}  // namespace sw
