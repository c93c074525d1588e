/*
 * Copies meshes and effect geometry into GL buffers that share one interleaved vertex layout.
 * GpuMeshCache keys its copies by mesh address and holds the mesh weakly, so caching doesn't
 * prolong a mesh's life; StreamBuffer keeps a single set of buffers and replaces their contents.
 * Both delete their GL objects while a context exists, and Abandon drops the names once it has
 * gone.
 */
#include "platform/render/GpuMesh.h"

#include <cstddef>
#include <vector>

#include "platform/render/Gl.h"

namespace sw {
namespace {
// 12 + 12 + 8 + 16 bytes, with no padding. Changing EffectVertex means changing SetLayout and the
// shader slots with it.
static_assert(sizeof(EffectVertex) == 48, "EffectVertex must match the 48-byte vertex layout");

void SetLayout() {
  constexpr GLsizei stride = sizeof(EffectVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(EffectVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(EffectVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(EffectVertex, color)));
}

GpuMesh MakeBuffers() {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ebo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // The vertex array records this binding and the attribute pointers, so it must be bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  SetLayout();
  return g;
}

GpuMesh Upload(const Mesh& source) {
  const Mesh* mesh = &source;
  Mesh withNormals;
  // Missing or mismatched normals are computed on a copy, which leaves the caller's mesh untouched
  // and makes normals[i] valid for every position below.
  if (source.normals.size() != source.positions.size()) {
    withNormals = source;
    withNormals.RecalculateNormals();
    mesh = &withNormals;
  }
  const std::size_t n = mesh->positions.size();
  std::vector<EffectVertex> vertices(n);
  for (std::size_t i = 0; i < n; ++i) {
    EffectVertex& v = vertices[i];
    v.position = mesh->positions[i];
    v.normal = mesh->normals[i];
    // Short or absent uvs and colours are filled with zero and white.
    v.uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0);
    v.color = i < mesh->colors.size() ? mesh->colors[i] : Vec4(1);
  }
  GpuMesh g = MakeBuffers();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(EffectVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  g.indexCount = static_cast<int>(mesh->indices.size());
  // Unbinding keeps a later element buffer binding from changing this mesh's vertex array.
  glBindVertexArray(0);
  return g;
}
}  // namespace

void ReleaseGpuMesh(GpuMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  if (gpu.ebo) glDeleteBuffers(1, &gpu.ebo);
  // Zeroed names make a second release do nothing.
  gpu = {};
}

GpuMeshCache::~GpuMeshCache() {
  if (gl::HasContext())
    for (auto& [key, e] : entries_) ReleaseGpuMesh(e.gpu);
}

// The returned reference survives later insertions into the map, but not the removal of its entry
// by Invalidate, Sweep or Abandon.
const GpuMesh& GpuMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
  auto it = entries_.find(mesh.get());
  if (it != entries_.end()) {
    // An address alone can't identify a mesh, since a freed one may be reused. The weak pointer of
    // a dead mesh locks to null and so fails the comparison.
    if (it->second.source.lock() == mesh) return it->second.gpu;
    ReleaseGpuMesh(it->second.gpu);  // a new mesh at the address of one that is gone
    entries_.erase(it);
  }
  Entry e{mesh, Upload(*mesh)};
  return entries_.emplace(mesh.get(), std::move(e)).first->second.gpu;
}

void GpuMeshCache::Invalidate(const Mesh* mesh) {
  auto it = entries_.find(mesh);
  if (it == entries_.end()) return;
  if (gl::HasContext()) ReleaseGpuMesh(it->second.gpu);
  entries_.erase(it);
}

// Deletes GL objects without asking whether a context exists, so call it only while one is
// current.
void GpuMeshCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      ReleaseGpuMesh(it->second.gpu);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// Names from a dead context may be given out again by the next one, where deleting them would
// destroy someone else's objects.
void GpuMeshCache::Abandon() {
  entries_.clear();
}

StreamBuffer::~StreamBuffer() {
  if (gl::HasContext()) ReleaseGpuMesh(gpu_);
}

int StreamBuffer::Upload(const EffectGeometry& geometry) {
  // A zero vao means the buffers were never made or were abandoned, so they are created in the
  // current context.
  if (!gpu_.vao) gpu_ = MakeBuffers();
  glBindVertexArray(gpu_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu_.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(EffectVertex)),
               geometry.vertices.data(), GL_STREAM_DRAW);
  // No bind is needed for the index buffer: it came with the vertex array.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint32_t)),
               geometry.indices.data(), GL_STREAM_DRAW);
  return static_cast<int>(geometry.indices.size());
}

void StreamBuffer::Abandon() {
  gpu_ = {};
}

}  // namespace sw
