// The four-lane matrix and quaternion products and the remembered parent chains give glm's
// figures to the bit: the flight's recorded traces depend on every float of a thruster's position
// and heading.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace sw {
namespace {

// Compares bytes, so 0 and -0 differ although == calls them equal. T must have no padding, since
// padding bytes would be compared as well.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Placements of the kinds the game builds (turns about z, tilts, uneven scales, negative zeros),
// and random ones.
Mat4 Placement(Vec3 position, Quat rotation, Vec3 scale) {
  // A point is scaled first, then turned, then moved. The rotation is normalized because mat4_cast
  // gives a pure turn only for a unit quaternion.
  return glm::scale(glm::translate(Mat4(1), position) * glm::mat4_cast(glm::normalize(rotation)), scale);
}

// Four built placements and forty random matrices, so a test over all pairs makes 44 x 44 = 1936
// products.
std::vector<Mat4> Matrices() {
  std::vector<Mat4> out = {
      Mat4(1),
      Placement({1, 2, 0}, QuatFromZ(37), {1, 1, 1}),
      Placement({-0.0f, 0.3f, -0.0f}, QuatFromZ(-179.5f), {1.5f, 0.5f, 1}),
      Placement({1e6f, -1e-6f, 3}, QuatFromEuler({10, 20, 30}), {-1, 2, 1e-3f}),
  };
  // The fixed seed gives the same matrices on each run, so a failing pair can be found again by
  // its indices.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-50, 50);
  for (int i = 0; i < 40; ++i) {
    // All sixteen numbers are random, the bottom row too. A product that took the bottom row to be
    // 0, 0, 0, 1 would pass for the placements and fail here.
    Mat4 m;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) m[c][r] = value(random);
    out.push_back(m);
  }
  return out;
}

TEST(ExactProductsTest, MatrixProductsAndColumnsAreGlmsToTheBit) {
  const std::vector<Mat4> ms = Matrices();
  for (std::size_t i = 0; i < ms.size(); ++i)
    for (std::size_t j = 0; j < ms.size(); ++j) {
      const Mat4 expected = ms[i] * ms[j];
      ASSERT_TRUE(SameBits(MultiplyMatrices(ms[i], ms[j]), expected)) << i << " x " << j;
      // The last column of a product depends only on the left matrix and the last column of the
      // right one, so a position can be had without the full product.
      ASSERT_TRUE(SameBits(ProductColumn(ms[i], ms[j][3]), expected[3])) << i << " x " << j;
    }
}

TEST(ExactProductsTest, QuaternionProductsAreGlmsToTheBit) {
  std::vector<Quat> qs = {Quat(1, 0, 0, 0),         QuatFromZ(37),
                          QuatFromZ(-90),           QuatFromEuler({10, 20, 30}),
                          Quat(-0.0f, 0, -0.0f, 1), Quat(0.5f, -0.5f, 0.5f, -0.5f)};
  std::mt19937 random(11);
  std::uniform_real_distribution<float> value(-2, 2);
  // These are not normalized: the products must agree for quaternions of any length.
  for (int i = 0; i < 40; ++i) qs.emplace_back(value(random), value(random), value(random), value(random));
  // Each pair is tried in both orders, because quaternion products do not commute.
  for (const Quat& p : qs)
    for (const Quat& q : qs) ASSERT_TRUE(SameBits(MultiplyQuats(p, q), p * q));
}

// The engine is shared by the whole process, so it is reset before and after each test to keep one
// test's objects out of the next.
class TransformChainTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }
  Scene& scene() { return Engine::Get().ActiveScene(); }
  // Adds an object under the parent, or at the top of the scene when the parent is null. Position
  // and rotation are relative to that parent.
  SceneObject* Object(const char* name, SceneObject* parent, Vec3 at, float degrees) {
    SceneObject* o = scene().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    o->GetTransform().SetLocalPosition(at);
    o->GetTransform().SetLocalRotation(QuatFromZ(degrees));
    return o;
  }
  // The chain reads what the walk through the parents reads, to the bit.
  void ExpectSame(SceneObject* o, TransformChain& chain, const char* when) {
    const Transform& t = o->GetTransform();
    // The plain walk through the parents is the reference. Position() is compared last, so
    // whatever it may store cannot help the earlier reads of this call.
    const Vec3 walked = t.PositionWithoutCaching();
    const Quat turned = t.Rotation();
    EXPECT_TRUE(SameBits(t.PositionWithoutCaching(chain), walked)) << when;
    EXPECT_TRUE(SameBits(t.Rotation(chain), turned)) << when;
    EXPECT_TRUE(SameBits(walked, t.Position())) << when;
  }
};

TEST_F(TransformChainTest, ReadsThroughEveryChangeOfTheParentsAsTheWalkDoes) {
  SceneObject* root = Object("root", nullptr, {1, 2, 0}, 10);
  SceneObject* wing = Object("wing", root, {0.3f, 0.01f, 0}, -20);
  SceneObject* rudder = Object("rudder", wing, {0.3f, 0.01f, 0}, 7);
  SceneObject* thruster = Object("thruster", rudder, {0.3f, 0.01f, 0}, 0);
  SceneObject* other = Object("other", nullptr, {-5, 0, 0}, 90);
  // One chain serves the whole test on purpose. Each step below changes something it may have
  // remembered, and a stale link would show as a difference from the walk.
  TransformChain chain;
  ExpectSame(thruster, chain, "first read");
  root->GetTransform().SetPositionAndRotation({4, -1, 0}, QuatFromZ(33));
  ExpectSame(thruster, chain, "root moved");
  (void)wing->GetTransform().LocalToWorldMatrix();  // a cached matrix part of the way up
  rudder->GetTransform().SetLocalRotation(QuatFromZ(-12));
  ExpectSame(thruster, chain, "rudder turned under a cached wing");
  // The links above the thruster were rudder, wing and root; now there is only the other object,
  // so both the number of links and their contents change.
  thruster->GetTransform().SetParent(&other->GetTransform(), false);
  ExpectSame(thruster, chain, "moved under another root");
  // The thruster hangs under this object by now, so neither is read again. The chain was last used
  // on them and must still start afresh for the next object.
  scene().DestroyImmediate(other);
  SceneObject* again = Object("again", rudder, {0.1f, 0, 0}, 45);
  ExpectSame(again, chain, "another object read through the same chain");
  // The rudder is itself a parent of the object read just before, so the chain has to begin
  // partway up the same line.
  ExpectSame(rudder, chain, "and another");
}

TEST_F(TransformChainTest, DeeperThanItKeepsItReadsThroughTheParents) {
  SceneObject* o = Object("0", nullptr, {1, 0, 0}, 5);
  // Makes kMaxLinks + 4 objects in one line, so the last has kMaxLinks + 3 parents, more than the
  // chain can hold.
  for (int i = 1; i < TransformChain::kMaxLinks + 4; ++i) o = Object("link", o, {0.1f, 0.2f, 0}, 3);
  TransformChain chain;
  ExpectSame(o, chain, "deep");
  // Size 0 shows that nothing was remembered, not even the part that would have fitted; the values
  // above still had to match.
  EXPECT_EQ(chain.size, 0);
}

}  // namespace
}  // namespace sw
