#pragma once
// A fresh scene in fixed-step mode (one 0.02 s physics step per frame) and helpers that build
// bodies and colliders in it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sw {

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;  // s, the default fixed step

  void SetUp() override {
    Engine::Get().Reset();
    Engine::Get().SetFixedStepMode(true);
    Physics::ResetLayers();
    scene = &Engine::Get().ActiveScene();
  }
  void TearDown() override {
    Engine::Get().Reset();
    Physics::ResetLayers();
  }

  PhysicsWorld& World() { return scene->GetSystem<PhysicsWorld>(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(kDt);
  }

  SceneObject* Object(const std::string& name, const Vec3& position = Vec3(0),
                      SceneObject* parent = nullptr) {
    SceneObject* o = scene->CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    o->GetTransform().SetLocalPosition(position);
    return o;
  }
  BoxCollider* Box(SceneObject* o, const Vec3& size = Vec3(1), const Vec3& center = Vec3(0)) {
    auto* b = o->AddComponent<BoxCollider>();
    b->SetSize(size);
    b->SetCenter(center);
    return b;
  }
  // A static floor whose top face is y = 0.
  SceneObject* Ground(float width = 40) {
    SceneObject* g = Object("Ground", Vec3(0, -0.5f, 0));
    Box(g, Vec3(width, 1, width));
    return g;
  }
  // A dynamic 1 m box of `mass` kg at `position`.
  Rigidbody* Crate(const Vec3& position, float mass = 1, const std::string& name = "Crate") {
    SceneObject* o = Object(name, position);
    Box(o);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
  }

  Scene* scene = nullptr;
};

}  // namespace sw
