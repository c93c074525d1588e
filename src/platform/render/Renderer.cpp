#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/RenderError.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/render/SkyAndGround.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Window.h"

namespace sw {
namespace {

// How the lit shader looks the shadow map up.
struct ShadowLookup {
  bool on = false;
  Mat4 matrix{1};    // world to the shadow map's texture and depth
  float texel = 0;   // a texel of the map in its texture coordinates
  float offset = 0;  // world units along the normal before looking up the map
};

struct RendererState {
  std::uint64_t generation = 0;
  GpuMeshCache meshes;
  StreamBuffer stream;
  unsigned emptyVao = 0;
  std::unique_ptr<RenderTarget> frame;
  std::unique_ptr<RenderTarget> blurScratch;  // the depth of field's half-size pictures
  std::unique_ptr<RenderTarget> blurScratch2;
  unsigned shadowFbo = 0;  // the sun's shadow map (PostProcessing.h): depth only
  unsigned shadowTexture = 0;
  int shadowSize = 0;
  const Camera* shadowDrawnFor = nullptr;
  ShadowLookup shadowLookup;  // whose map is in it, drawn ahead of the frame (Render)
  bool frameDrawn = false;
  RenderStats stats;
  std::shared_ptr<Mesh> ground;
};

RendererState& RawState() {
  static RendererState s;
  return s;
}

// The renderer's GL objects, made anew whenever the context is new.
RendererState& S() {
  RendererState& s = RawState();
  if (!gl::HasContext()) throw RenderError("Renderer: drawing needs an open window");
  if (s.generation != gl::Generation()) {
    s.meshes.Abandon();
    s.stream.Abandon();
    s.emptyVao = 0;
    s.shadowFbo = s.shadowTexture = 0;
    s.shadowSize = 0;
    s.frameDrawn = false;
    s.generation = gl::Generation();
  }
  if (!s.emptyVao) glGenVertexArrays(1, &s.emptyVao);
  if (!s.ground) s.ground = std::make_shared<Mesh>(MeshBuilder::Grid(Vec2(1, 1)));
  return s;
}

const std::shared_ptr<Material>& DefaultMaterial() {
  static const auto m = std::make_shared<Material>();
  return m;
}

const std::shared_ptr<Material>& DefaultEffectMaterial() {
  static const auto m = [] {
    auto e = std::make_shared<Material>();
    e->shader = "Unlit";
    e->transparent = true;
    return e;
  }();
  return m;
}

const std::shared_ptr<Material>& DefaultParticleMaterial() {
  static const auto m = [] {
    auto e = std::make_shared<Material>();
    e->shader = "Unlit";
    e->transparent = true;
    e->mainTexture = TextureLibrary::Get("Particle");
    return e;
  }();
  return m;
}

Vec3 Rgb(const Color& c) {
  return {c.r, c.g, c.b};
}

// What every draw of one camera shares.
struct Pass {
  Mat4 view{1};
  Mat4 viewProj{1};
  Vec3 cameraPos{0};
  Vec3 cameraRight{1, 0, 0};
  Vec3 cameraUp{0, 1, 0};
  Vec3 cameraForward{0, 0, 1};
  int cullingMask = -1;
  LightingSetup light;
  const SkyAndGround* sky = nullptr;
  ShadowLookup shadow;
  std::unordered_set<const ShaderProgram*> prepared;
};

void Prepare(ShaderProgram& program, Pass& pass) {
  program.Use();
  if (!pass.prepared.insert(&program).second) return;
  program.Set("uViewProj", pass.viewProj);
  program.Set("uCameraPos", pass.cameraPos);
  program.Set("uLightDir", pass.light.direction);
  program.Set("uLightColor", pass.light.color);
  program.Set("uAmbientSky", pass.light.ambientSky);
  program.Set("uAmbientGround", pass.light.ambientGround);
  program.Set("uMainTex", 0);
  program.Set("uShadowMap", 1);
  program.Set("uShadowMatrix", pass.shadow.matrix);
  program.Set("uShadow", Vec3(pass.shadow.on ? 1.0f : 0.0f, pass.shadow.texel, pass.shadow.offset));
  if (pass.sky && pass.sky->fog) {
    program.Set("uFogColor", Vec4(Rgb(pass.sky->skyHorizonColor), 1));
    program.Set("uFogRange", Vec2(pass.sky->fogStart, pass.sky->fogEnd));
  } else {
    program.Set("uFogColor", Vec4(0));
    program.Set("uFogRange", Vec2(0, 1));
  }
}

void BindTexture(const Material& m) {
  glActiveTexture(GL_TEXTURE0);
  const Texture& t = m.mainTexture ? *m.mainTexture : *TextureLibrary::Get("White");
  glBindTexture(GL_TEXTURE_2D, t.GlName());
}

bool OnVisibleLayer(const Component& c, int mask) {
  const int layer = c.Object().Layer();
  return layer < 0 || layer > 31 || ((static_cast<unsigned>(mask) >> layer) & 1u);
}

void DrawMesh(RendererState& s, Pass& pass, const std::shared_ptr<Mesh>& mesh, const Mat4& model,
              const Material& material, const Color& tint) {
  if (!mesh || mesh->Empty()) return;
  const GpuMesh& gpu = s.meshes.Get(mesh);
  ShaderProgram& program = ShaderLibrary::Get(material.shader);
  Prepare(program, pass);
  program.Set("uModel", model);
  program.Set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(model))));
  program.Set("uColor", material.color.ToVec4() * tint.ToVec4());
  program.Set("uUvTransform", Vec4(material.textureScale, material.textureOffset));
  BindTexture(material);
  // The view turns z over, so faces wound counter-clockwise in the world appear clockwise; a
  // mirroring placement turns them back.
  glFrontFace(glm::determinant(Mat4(model)) < 0 ? GL_CCW : GL_CW);
  glBindVertexArray(gpu.vao);
  glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
  s.stats.drawCalls++;
  s.stats.triangles += gpu.indexCount / 3;
}

void DrawEffect(RendererState& s, Pass& pass, const EffectGeometry& geometry, const Material& material) {
  if (geometry.indices.empty()) return;
  ShaderProgram& program = ShaderLibrary::Get(material.shader);
  Prepare(program, pass);
  program.Set("uModel", Mat4(1));
  program.Set("uNormalMatrix", glm::mat3(1));
  program.Set("uColor", material.color.ToVec4());
  program.Set("uUvTransform", Vec4(material.textureScale, material.textureOffset));
  BindTexture(material);
  const int count = s.stream.Upload(geometry);
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
  s.stats.drawCalls++;
  s.stats.triangles += count / 3;
}

void DrawSky(RendererState& s, Pass& pass, const Mat4& proj) {
  static const SkyAndGround defaults;
  const SkyAndGround& sky = pass.sky ? *pass.sky : defaults;
  ShaderProgram& program = ShaderLibrary::Get("Sky");
  program.Use();
  program.Set("uInvViewProj", glm::inverse(proj * pass.view));
  program.Set("uCameraPos", pass.cameraPos);
  program.Set("uTopColor", Rgb(sky.skyTopColor));
  program.Set("uHorizonColor", Rgb(sky.skyHorizonColor));
  program.Set("uGroundColor", Rgb(sky.skyBelowHorizonColor));
  program.Set("uSunDir", -pass.light.direction);
  program.Set("uSunColor", sky.sunGlow ? pass.light.color : Vec3(0));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(s.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  s.stats.drawCalls++;
  s.stats.triangles += 1;
}

void DrawGround(RendererState& s, Pass& pass) {
  const SkyAndGround& sky = *pass.sky;
  const float size = std::max(sky.groundSize, 1.0f);
  const float tile = std::max(sky.groundTileSize, 1e-3f);
  // The plane follows the camera; its texture stays put in the world (coordinate = world / tile).
  const float cx = pass.cameraPos.x, cz = pass.cameraPos.z;
  const Mat4 model = glm::scale(glm::translate(Mat4(1), Vec3(cx, sky.groundHeight, cz)), Vec3(size, 1, size));
  Material m;
  try {
    m.mainTexture = TextureLibrary::Get(sky.groundTexture);
  } catch (const RenderError&) {
    m.mainTexture = nullptr;  // a missing texture leaves the ground plain
  }
  m.color = sky.groundColor;
  m.textureScale = Vec2(size / tile);
  m.textureOffset = Vec2((cx - size * 0.5f) / tile, (cz - size * 0.5f) / tile);
  DrawMesh(s, pass, s.ground, model, m, Color());
}

struct Queued {
  const MeshRenderer* renderer;
  const Material* material;
  Mat4 model;
  float distance;
};

void DrawSolid(Scene& scene, Camera& camera, RendererState& s, struct Pass& pass, const Mat4& proj);
ShadowLookup DrawShadowMap(Scene& scene, RendererState& s, const Camera& camera);
void DrawEffects(Scene& scene, RendererState& s, struct Pass& pass);

// What one DrawCamera call draws: everything, or (for the depth of field, which blurs the solid
// picture) the solid part first and the effects, which stay sharp, after the blur.
enum class CameraPart { All, Solid, Effects };

void DrawCamera(Scene& scene, Camera& camera, RenderTarget& target, CameraPart part = CameraPart::All) {
  RendererState& s = S();
  // The camera's shadow map, unless Render drew it ahead of the frame; the effects have none.
  ShadowLookup shadow;
  if (part != CameraPart::Effects && PostProcessing::Shadows().enabled) {
    if (s.shadowDrawnFor == &camera) {
      shadow = s.shadowLookup;
    } else {
      shadow = DrawShadowMap(scene, s, camera);
    }
  }
  s.shadowDrawnFor = nullptr;
  target.Bind();
  if (part != CameraPart::Effects) s.stats.cameras++;

  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  Pass pass;
  const Transform& t = camera.GetTransform();
  pass.view = camera.ViewMatrix();
  const Mat4 proj =
      camera.ProjectionMatrix(static_cast<float>(target.Width()) / static_cast<float>(target.Height()));
  pass.viewProj = proj * pass.view;
  pass.cameraPos = t.Position();
  pass.cameraRight = t.Right();
  pass.cameraUp = t.Up();
  pass.cameraForward = t.Forward();
  pass.cullingMask = camera.cullingMask;
  pass.light = LightingSetup::From(scene);
  pass.sky = SkyAndGround::Main(scene);

  pass.shadow = shadow;
  // The map stays on unit 1 (nothing there without shadows, so no stale picture is compared).
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, pass.shadow.on ? s.shadowTexture : 0);
  glActiveTexture(GL_TEXTURE0);

  if (part != CameraPart::Effects) DrawSolid(scene, camera, s, pass, proj);
  if (part == CameraPart::Solid) {
    glBindVertexArray(0);
    gl::CheckError("Renderer: drawing a camera");
    return;
  }
  DrawEffects(scene, s, pass);
  glBindVertexArray(0);
  gl::CheckError("Renderer: drawing a camera");
}

// The casters of the shadow map: solid meshes drawn with the "Lit" shader (an unlit glow or sky
// dome casts nothing).
bool CastsShadow(const MeshRenderer& r, const Material& m) {
  return !m.transparent && m.color.a * r.tint.a >= 1 && m.shader == "Lit";
}

void EnsureShadowMap(RendererState& s, int size) {
  if (s.shadowFbo && s.shadowSize == size) return;
  if (s.shadowFbo) {
    glDeleteFramebuffers(1, &s.shadowFbo);
    glDeleteTextures(1, &s.shadowTexture);
  }
  glGenTextures(1, &s.shadowTexture);
  glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  // Compared on lookup, with linear filtering of the comparisons (GLES 3 allows that for
  // comparing depth textures): every tap is itself a soft 2 × 2 average.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &s.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTexture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    glDeleteFramebuffers(1, &s.shadowFbo);
    glDeleteTextures(1, &s.shadowTexture);
    s.shadowFbo = s.shadowTexture = 0;
    s.shadowSize = 0;
    throw RenderError("Renderer: the shadow map framebuffer is incomplete (status " + std::to_string(status) +
                      ")");
  }
  s.shadowSize = size;
  gl::CheckError("Renderer: making the shadow map");
}

// The sun's view of the square ahead of the camera (PostProcessing.h), into the shadow map; returns
// how to look it up.
ShadowLookup DrawShadowMap(Scene& scene, RendererState& s, const Camera& camera) {
  const Transform& t = camera.GetTransform();
  const Vec3 cameraPos = t.Position();
  const Vec3 cameraForward = t.Forward();
  const LightingSetup light = LightingSetup::From(scene);
  const ShadowSettings& settings = PostProcessing::Shadows();
  const int size = std::clamp(settings.mapSize, 64, 4096);
  const float half = std::max(settings.distance, 1.0f) * 0.5f;
  const float depth = std::max(half * 2, 300.0f);  // along the light, centred on the square
  EnsureShadowMap(s, size);

  const Vec3 dir = light.direction;
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Vec3 centre = cameraPos + cameraForward * half;
  const Mat4 view = glm::lookAt(centre - dir * (depth * 0.5f), centre, up);
  Mat4 proj = glm::ortho(-half, half, -half, half, 0.0f, depth);
  // Whole texels: the square moves with the camera without the shadow edges crawling.
  const Vec4 origin = proj * view * Vec4(0, 0, 0, 1);
  const float texelsPerUnit = static_cast<float>(size) * 0.5f;
  const Vec2 o(origin.x * texelsPerUnit, origin.y * texelsPerUnit);
  proj[3][0] += (std::round(o.x) - o.x) / texelsPerUnit;
  proj[3][1] += (std::round(o.y) - o.y) / texelsPerUnit;
  const Mat4 lightViewProj = proj * view;

  glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);  // thin and open meshes cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  ShaderProgram& program = ShaderLibrary::Get("ShadowDepth");
  program.Use();
  program.Set("uLightViewProj", lightViewProj);
  for (const MeshRenderer* r : scene.FindComponents<MeshRenderer>()) {
    if (!r->Enabled() || !r->mesh || r->mesh.Get()->Empty() || !OnVisibleLayer(*r, camera.cullingMask))
      continue;
    const Material& m = r->sharedMaterial ? *r->sharedMaterial : *DefaultMaterial();
    if (!CastsShadow(*r, m)) continue;
    const GpuMesh& gpu = s.meshes.Get(r->mesh.Get());
    program.Set("uModel", r->GetTransform().LocalToWorldMatrix());
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    s.stats.drawCalls++;
    s.stats.triangles += gpu.indexCount / 3;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
  gl::CheckError("Renderer: drawing the shadow map");

  // Clip space to the map's texture (0..1), less the bias in depth.
  const float texel = 1.0f / static_cast<float>(size);
  const float texelWorld = 2 * half * texel;
  Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f, 0.5f, 0.5f - settings.depthBias * texelWorld / depth));
  toTexture = glm::scale(toTexture, Vec3(0.5f));
  ShadowLookup lookup;
  lookup.on = true;
  lookup.matrix = toTexture * lightViewProj;
  lookup.texel = texel;
  lookup.offset = settings.depthBias * texelWorld;
  return lookup;
}

// The camera's clear, sky, ground and meshes (solid, then blended furthest first).
void DrawSolid(Scene& scene, Camera& camera, RendererState& s, Pass& pass, const Mat4& proj) {
  switch (camera.clearFlags) {
    case CameraClear::Sky:
      glClear(GL_DEPTH_BUFFER_BIT);
      DrawSky(s, pass, proj);
      break;
    case CameraClear::SolidColor: {
      const Color& c = camera.backgroundColor;
      glClearColor(c.r, c.g, c.b, c.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
  }

  if (pass.sky && pass.sky->showGround) DrawGround(s, pass);

  // Solid meshes first, in scene order; blended ones after, furthest first.
  std::vector<Queued> blended;
  for (const MeshRenderer* r : scene.FindComponents<MeshRenderer>()) {
    if (!r->Enabled() || !r->mesh || !OnVisibleLayer(*r, pass.cullingMask)) continue;
    const Material& m = r->sharedMaterial ? *r->sharedMaterial : *DefaultMaterial();
    const Mat4& model = r->GetTransform().LocalToWorldMatrix();
    if (m.transparent || m.color.a * r->tint.a < 1) {
      const Vec3 p(model[3]);
      blended.push_back({r, &m, model, glm::dot(p - pass.cameraPos, pass.cameraForward)});
      continue;
    }
    DrawMesh(s, pass, r->mesh.Get(), model, m, r->tint);
  }

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  std::stable_sort(blended.begin(), blended.end(),
                   [](const Queued& a, const Queued& b) { return a.distance > b.distance; });
  for (const Queued& q : blended)
    DrawMesh(s, pass, q.renderer->mesh.Get(), q.model, *q.material, q.renderer->tint);
  glDisable(GL_BLEND);
}

// Lines, trails and particles: two-sided, blended, not hiding what lies behind them.
void DrawEffects(Scene& scene, RendererState& s, Pass& pass) {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  EffectGeometry geometry;
  for (const LineRenderer* l : scene.FindComponents<LineRenderer>()) {
    if (!l->Enabled() || !OnVisibleLayer(*l, pass.cullingMask)) continue;
    geometry.Clear();
    l->BuildGeometry(pass.cameraPos, geometry);
    DrawEffect(s, pass, geometry, l->material ? *l->material : *DefaultEffectMaterial());
  }
  for (const TrailRenderer* tr : scene.FindComponents<TrailRenderer>()) {
    if (!tr->Enabled() || !OnVisibleLayer(*tr, pass.cullingMask)) continue;
    geometry.Clear();
    tr->BuildGeometry(Time::GameTime(), pass.cameraPos, geometry);
    DrawEffect(s, pass, geometry, tr->material ? *tr->material : *DefaultEffectMaterial());
  }
  for (const ParticleSystem* p : scene.FindComponents<ParticleSystem>()) {
    if (!p->Enabled() || p->ParticleCount() == 0 || !OnVisibleLayer(*p, pass.cullingMask)) continue;
    geometry.Clear();
    p->BuildGeometry(pass.cameraRight, pass.cameraUp, geometry);
    DrawEffect(s, pass, geometry, p->material ? *p->material : *DefaultParticleMaterial());
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

// Depth of field over the frame (PostProcessing.h), at half resolution: along x from the frame
// into the first scratch target with the blur amounts in alpha, along y into the second, and then
// laid over the frame with those amounts as opacity (sharp pixels keep the frame's own colour).
void ApplyDepthOfField(RendererState& s, RenderTarget& frame, const Camera& camera) {
  const DepthOfFieldSettings& dof = PostProcessing::DepthOfField();
  const int w = std::max(1, frame.Width() / 2), h = std::max(1, frame.Height() / 2);
  for (std::unique_ptr<RenderTarget>* scratch : {&s.blurScratch, &s.blurScratch2}) {
    if (!*scratch) {
      *scratch = std::make_unique<RenderTarget>(w, h);
    } else {
      (*scratch)->Resize(w, h);
    }
  }
  const float start = dof.gaussianStart;
  const float end = std::max(dof.gaussianEnd, start);
  // Pixels of the half-size pictures: half the radius asked for in full-size pixels.
  const float radius = std::max(dof.maxRadius, 0.0f) * static_cast<float>(frame.Height()) / 720.0f / 2;

  ShaderProgram& program = ShaderLibrary::Get("DepthOfField");
  program.Use();
  program.Set("uSource", 0);
  program.Set("uDepth", 1);
  program.Set("uClip", Vec2(camera.nearClipPlane, camera.farClipPlane));
  program.Set("uBlur", Vec2(start, end));
  program.Set("uMaxRadius", radius);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glBindVertexArray(s.emptyVao);

  s.blurScratch->Bind();
  program.Set("uPass", 0);
  program.Set("uStep", Vec2(1.0f / static_cast<float>(w), 0));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, frame.DepthTextureName());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frame.ColorTextureName());
  glDrawArrays(GL_TRIANGLES, 0, 3);

  s.blurScratch2->Bind();
  program.Set("uPass", 1);
  program.Set("uStep", Vec2(0, 1.0f / static_cast<float>(h)));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.blurScratch->ColorTextureName());
  glDrawArrays(GL_TRIANGLES, 0, 3);

  frame.Bind();
  program.Set("uPass", 2);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);  // the frame's alpha stays
  glBindTexture(GL_TEXTURE_2D, s.blurScratch2->ColorTextureName());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDisable(GL_BLEND);

  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  s.stats.drawCalls += 3;
  s.stats.triangles += 3;
  gl::CheckError("Renderer: depth of field");
}

RenderTarget& Frame(RendererState& s) {
  if (!s.frame) {
    s.frame = std::make_unique<RenderTarget>(Screen::Width(), Screen::Height());
  } else {
    s.frame->Resize(Screen::Width(), Screen::Height());
  }
  return *s.frame;
}

}  // namespace

void Renderer::Render(Scene& scene) {
  RendererState& s = S();
  s.stats = {};
  RenderTarget& frame = Frame(s);

  std::vector<Camera*> cameras;
  for (Camera* c : scene.FindComponents<Camera>())
    if (c->IsActiveAndEnabled()) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // The first camera's shadow map is drawn before the frame is begun: going from the frame to
  // another target and back costs a software renderer a whole extra frame.
  s.shadowDrawnFor = nullptr;
  if (!cameras.empty() && PostProcessing::Shadows().enabled) {
    s.shadowLookup = DrawShadowMap(scene, s, *cameras.front());
    s.shadowDrawnFor = cameras.front();
  }
  frame.Bind();
  glClearColor(0.1f, 0.1f, 0.12f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // With the depth of field, the last camera into the frame draws its solid picture, the blur
  // runs over it, and that camera's effects (sparks, exhaust, trails) are drawn sharp on top.
  Camera* lastIntoFrame = nullptr;
  for (Camera* c : cameras)
    if (!c->targetTexture) lastIntoFrame = c;
  const bool blur = lastIntoFrame && PostProcessing::DepthOfField().enabled;
  for (Camera* c : cameras) {
    if (blur && c == lastIntoFrame) {
      DrawCamera(scene, *c, frame, CameraPart::Solid);
      ApplyDepthOfField(s, frame, *c);
      DrawCamera(scene, *c, frame, CameraPart::Effects);
    } else {
      DrawCamera(scene, *c, c->targetTexture ? *c->targetTexture : frame);
    }
  }

  frame.Bind();
  Overlay().Invoke(frame.Width(), frame.Height());
  s.meshes.Sweep();
  s.frameDrawn = true;
}

void Renderer::RenderCamera(Scene& scene, Camera& camera, RenderTarget* target) {
  RendererState& s = S();
  s.stats = {};
  RenderTarget* into = target ? target : camera.targetTexture ? camera.targetTexture.get() : &Frame(s);
  DrawCamera(scene, camera, *into);
}

Texture Renderer::Capture(Scene& scene, Camera& camera, int width, int height) {
  RenderTarget target(width, height);
  RenderCamera(scene, camera, &target);
  return target.ReadPixels();
}

Event<int, int>& Renderer::Overlay() {
  static Event<int, int> overlay;
  return overlay;
}

Texture Renderer::ReadFrame() {
  RendererState& s = S();
  if (!s.frameDrawn || !s.frame) throw RenderError("Renderer: no frame has been drawn yet");
  Texture t = s.frame->ReadPixels();
  t.SetName("Frame");
  return t;
}

void Renderer::SaveScreenshot(const std::string& path) {
  ReadFrame().SavePng(path);
}

void Renderer::Present() {
  RendererState& s = S();
  Window* window = Window::Current();
  if (!window || !s.frame) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frame->FramebufferName());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, s.frame->Width(), s.frame->Height(), 0, 0, window->DrawableWidth(),
                    window->DrawableHeight(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  window->Present();
}

void Renderer::InvalidateMesh(const Mesh& mesh) {
  RawState().meshes.Invalidate(&mesh);
}

const RenderStats& Renderer::LastStats() {
  return RawState().stats;
}

}  // namespace sw
