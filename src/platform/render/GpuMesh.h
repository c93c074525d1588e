#pragma once
// GPU copies of meshes for the renderer's own use: one vertex array per mesh, kept while the
// mesh lives, plus one stream buffer that lines, trails and particles refill every draw.
//
// Vertex layout (48 bytes): position (3 floats), normal (3), uv (2), colour (4), in the shader
// slots 0..3 (Shader.h).
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

#include "platform/mesh/Mesh.h"
#include "platform/render/EffectGeometry.h"

namespace sw {

struct GpuMesh {
  unsigned vao = 0;
  unsigned vbo = 0;
  unsigned ebo = 0;
  int indexCount = 0;
};

class GpuMeshCache {
 public:
  ~GpuMeshCache();
  // The uploaded copy of `mesh`, made on first use. Needs a current context.
  const GpuMesh& Get(const std::shared_ptr<Mesh>& mesh);
  void Invalidate(const Mesh* mesh);
  // Frees the copies of meshes that no longer exist.
  void Sweep();
  // Forgets everything without GL calls (the context has gone).
  void Abandon();

 private:
  struct Entry {
    std::weak_ptr<Mesh> source;
    GpuMesh gpu;
  };
  std::unordered_map<const Mesh*, Entry> entries_;
};

// One vertex array whose buffers are refilled for every effect drawn.
class StreamBuffer {
 public:
  ~StreamBuffer();
  // Uploads the geometry and leaves the vertex array bound; returns the index count.
  int Upload(const EffectGeometry& geometry);
  void Abandon();

 private:
  GpuMesh gpu_;
};

void ReleaseGpuMesh(GpuMesh& gpu);

}  // namespace sw
