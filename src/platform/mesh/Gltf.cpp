/*
 * Turns glTF bytes, text or binary, into one merged Mesh, and a Mesh back into glTF. On loading,
 * tinygltf parses the bytes behind file callbacks limited to one folder, then the node tree is
 * walked and each triangle primitive is read, checked, moved by its node's world matrix and
 * appended. Reader checks indices and byte ranges before data is touched, and problems in the
 * file's structure end in a MeshError naming the file. On writing, all arrays go one after another
 * into a single buffer, with a view and an accessor for each.
 */
#include "platform/mesh/Gltf.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <sstream>

#include "platform/core/Storage.h"

namespace sw {

namespace {

// More elements in one accessor than any mesh of the game needs (a part has a few thousand):
// a count beyond it is refused before anything is made room for.
constexpr std::size_t kMaxAccessorElements = std::size_t{1} << 22;

// ---------------------------------------------------------------------------------------------
// File access for tinygltf. Buffers named by a relative URI are read only from the mesh file's own
// folder or below it; bytes loaded from memory (bundle entries) may not reach files at all.

struct FileGuard {
  std::string folder;  // "" = no file access
};

bool Allowed(const std::string& path, const FileGuard& guard) {
  // Loading from memory passes an empty folder, so each external file it names is refused here.
  if (guard.folder.empty()) return false;
  // The slash at the end matters: with folder "meshes" the prefix is "meshes/", so "meshes2/a.bin"
  // does not match.
  const std::string prefix = guard.folder.back() == '/' ? guard.folder : guard.folder + "/";
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
  // The prefix test only compares text, so the rest of the path is checked separately for parts
  // that would lead out of the folder.
  return fs::IsSafeRelativePath(std::string_view(path).substr(prefix.size()));
}

bool GuardedExists(const std::string& path, void* user) {
  // Allowed comes first, so the disk is not asked about paths outside the folder.
  return Allowed(path, *static_cast<FileGuard*>(user)) && fs::Exists(path) && !fs::IsDirectory(path);
}

std::string NoExpansion(const std::string& path, void*) {
  // Paths stay as they are: expanding "~" or variables could change a path after its prefix was
  // compared.
  return path;
}

bool GuardedRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  if (!Allowed(path, *static_cast<FileGuard*>(user))) {
    if (err) *err = "'" + path + "' lies outside the mesh file's folder";
    return false;
  }
  try {
    *out = fs::ReadBytes(path);
    return true;
  } catch (const std::exception& e) {
    // The callback reports failure by its result, so the exception becomes a message and does not
    // pass through tinygltf's parser.
    if (err) *err = e.what();
    return false;
  }
}

bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err = "writing files is not allowed here";
  return false;
}

// Images are not needed for geometry; leave them undecoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
  // Returning true counts as success; false would make tinygltf refuse the whole file over a
  // picture.
  return true;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  // tinygltf ends its messages with a line break, which would split the sentence built around them
  // in Parse. The cast to unsigned char keeps isspace defined for bytes above 127.
  return text;
}

// ---------------------------------------------------------------------------------------------
// Reading accessors, with every byte range checked against its buffer.

class Reader {
 public:
  // Keeps a reference to the model, so the model has to outlive the reader.
  Reader(const tinygltf::Model& model, std::string fileName) : model_(model), file_(std::move(fileName)) {}

  // Marked noreturn because callers use what they checked right after it, with no return of their
  // own.
  [[noreturn]] void Fail(const std::string& problem) const {
    throw MeshError("Mesh file '" + file_ + "': " + problem);
  }

  // The accessor's rows as floats, `components` per row; integer data is scaled to [0, 1] or
  // [-1, 1] when the accessor is normalised.
  std::vector<float> Floats(int index, int wantType, const std::string& what) const {
    const tinygltf::Accessor& a = Accessor(index, what);
    if (a.type != wantType) Fail(what + " has the wrong element type (" + std::to_string(a.type) + ")");
    const int components = Components(a.type);
    CheckRange(a, what);  // before the rows are made room for: the count may be a lie
    // Filled with zeros, which is the result for an accessor without a buffer view, as
    // ForEachElement then calls nothing.
    std::vector<float> out(a.count * static_cast<std::size_t>(components), 0.0f);
    ForEachElement(a, what, [&](std::size_t row, const unsigned char* p, int size) {
      for (int c = 0; c < components; ++c) {
        // Rows are packed without gaps here, whatever the stride in the file: row 2 of a VEC3
        // starts at out[6].
        out[row * components + c] = ComponentAsFloat(p + c * size, a.componentType, a.normalized);
      }
    });
    return out;
  }

  std::vector<std::uint32_t> Indices(int index, const std::string& what) const {
    const tinygltf::Accessor& a = Accessor(index, what);
    if (a.type != TINYGLTF_TYPE_SCALAR) Fail(what + " is not a list of single numbers");
    // Floats and signed integers are refused, so the switch below can treat whatever is left in
    // its default case as 32-bit.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
      Fail(what + " must be unsigned integers");
    }
    // Without this, a short file that claims millions of indices would get its memory before being
    // refused.
    CheckRange(a, what);
    std::vector<std::uint32_t> out(a.count, 0);
    ForEachElement(a, what, [&](std::size_t row, const unsigned char* p, int) {
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          out[row] = *p;
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          std::uint16_t v;
          // Copied byte by byte because p may not be aligned for a 16-bit read. The bytes are
          // taken in the machine's own order, which matches glTF on little-endian machines.
          std::memcpy(&v, p, sizeof v);
          out[row] = v;
          break;
        }
        default:
          std::memcpy(&out[row], p, sizeof(std::uint32_t));
          break;
      }
    });
    return out;
  }

  std::size_t Count(int index, const std::string& what) const { return Accessor(index, what).count; }

  int AccessorType(int index, const std::string& what) const { return Accessor(index, what).type; }

 private:
  const tinygltf::Accessor& Accessor(int index, const std::string& what) const {
    // The one way to an accessor for the public methods, so the checks here hold for the code that
    // follows. Negative indices are tested before the cast, which would make them huge.
    if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size()) {
      Fail(what + " names accessor " + std::to_string(index) + ", which does not exist");
    }
    const tinygltf::Accessor& a = model_.accessors[index];
    // A sparse accessor keeps replacement values elsewhere; reading just its base data would give
    // wrong numbers without a word.
    if (a.sparse.isSparse) Fail(what + " uses a sparse accessor, which is not supported");
    if (a.count > kMaxAccessorElements) {
      Fail(what + " has " + std::to_string(a.count) + " elements, more than the limit of " +
           std::to_string(kMaxAccessorElements));
    }
    // A zero from either table means an unknown type. Stopping here also keeps the element size
    // above zero, which Locate needs as it may divide by it.
    if (Components(a.type) == 0) Fail(what + " has an unknown element type");
    if (ComponentSize(a.componentType) == 0) Fail(what + " has an unknown component type");
    return a;
  }

  static int Components(int type) {
    switch (type) {
      case TINYGLTF_TYPE_SCALAR:
        return 1;
      case TINYGLTF_TYPE_VEC2:
        return 2;
      case TINYGLTF_TYPE_VEC3:
        return 3;
      case TINYGLTF_TYPE_VEC4:
        return 4;
      // Matrix types end up here too and are therefore refused by Accessor.
      default:
        return 0;
    }
  }

  static int ComponentSize(int componentType) {
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_BYTE:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
      case TINYGLTF_COMPONENT_TYPE_SHORT:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
      default:
        return 0;
    }
  }

  static float ComponentAsFloat(const unsigned char* p, int componentType, bool normalized) {
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        // Normalised 255 becomes 1 and 51 becomes 0.2; without the flag they stay 255 and 51.
        return normalized ? *p / 255.0f : *p;
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto v = static_cast<signed char>(*p);
        // The signed range has one more value below zero: -128 / 127 is about -1.008, so it is
        // held at -1. Shorts do the same with -32768.
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return normalized ? v / 65535.0f : v;
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t v;
        std::memcpy(&v, p, sizeof v);
        return normalized ? std::max(v / 32767.0f, -1.0f) : v;
      }
      default: {
        std::uint32_t v;
        std::memcpy(&v, p, sizeof v);
        // Unsigned 32-bit values are not scaled, and above 2^24 a float can no longer hold each of
        // them exactly.
        return static_cast<float>(v);
      }
    }
  }

  // Calls f(row, first byte, component size) for every element, after checking that the whole
  // strided range lies inside the buffer view and the view inside its buffer. An accessor without
  // a buffer view reads as zeros.
  template <typename F>
  void ForEachElement(const tinygltf::Accessor& a, const std::string& what, F&& f) const {
    const unsigned char* base = nullptr;
    std::size_t stride = 0;
    // Locate is run again even after CheckRange, as it is what supplies the base and stride.
    if (!Locate(a, what, base, stride)) return;
    const int size = ComponentSize(a.componentType);
    for (std::size_t row = 0; row < a.count; ++row) f(row, base + row * stride, size);
  }

  void CheckRange(const tinygltf::Accessor& a, const std::string& what) const {
    const unsigned char* base = nullptr;
    std::size_t stride = 0;
    // Called just for its failures. A false result means nothing to read, which is no error.
    Locate(a, what, base, stride);
  }

  // The first element's byte and the stride, after checking that the whole strided range lies
  // inside the buffer view and the view inside its buffer; false when there is nothing to read.
  bool Locate(const tinygltf::Accessor& a, const std::string& what, const unsigned char*& base,
              std::size_t& stride) const {
    // An empty accessor leaves before count - 1 is computed below, which would wrap round to a
    // huge number.
    if (a.count == 0 || a.bufferView < 0) return false;
    if (static_cast<std::size_t>(a.bufferView) >= model_.bufferViews.size()) {
      Fail(what + " names buffer view " + std::to_string(a.bufferView) + ", which does not exist");
    }
    const tinygltf::BufferView& view = model_.bufferViews[a.bufferView];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model_.buffers.size()) {
      Fail(what + ": buffer view " + std::to_string(a.bufferView) + " names a buffer that does not exist");
    }
    const std::vector<unsigned char>& data = model_.buffers[view.buffer].data;
    // Written as a subtraction, since byteOffset + byteLength could overflow and look small. The
    // first test makes sure the subtraction does not go below zero.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
      Fail(what + ": buffer view " + std::to_string(a.bufferView) + " reaches past the end of its buffer");
    }
    const int size = ComponentSize(a.componentType);
    const std::size_t element = static_cast<std::size_t>(size) * Components(a.type);
    // A stride of 0 means tightly packed: a VEC3 of floats then steps 12 bytes. Interleaved data
    // names a larger step.
    stride = view.byteStride == 0 ? element : view.byteStride;
    if (stride < element) Fail(what + " has a byte stride smaller than one element");
    // Last byte needed: byteOffset + stride × (count − 1) + element, compared without overflow.
    const std::size_t available = view.byteLength;
    // With 3 elements of 12 bytes at a stride of 16, the last byte needed is 44. In a view of 44
    // bytes (44 - 12) / 16 is 2, enough for count - 1 = 2; with 43 it is 1 and the accessor is
    // refused.
    if (a.byteOffset > available || element > available - a.byteOffset ||
        (a.count - 1) > (available - a.byteOffset - element) / stride) {
      Fail(what + " reaches past the end of its buffer view");
    }
    base = data.data() + view.byteOffset + a.byteOffset;
    return true;
  }

  const tinygltf::Model& model_;
  std::string file_;
};

Mat4 NodeMatrix(const tinygltf::Node& node) {
  // A full matrix takes precedence, and the separate translation, rotation and scale are then not
  // looked at.
  if (node.matrix.size() == 16) {
    Mat4 m(1.0f);
    for (int c = 0; c < 4; ++c) {
      // glTF stores matrices column by column, as glm does, so elements 12 to 14 land in m[3] as
      // the translation.
      for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(node.matrix[c * 4 + r]);
    }
    return m;
  }
  Mat4 m(1.0f);
  // Each part is multiplied on the right, giving T * R * S: a point is scaled first, then turned,
  // then moved. Parts not given leave the identity in place.
  if (node.translation.size() == 3) {
    m = glm::translate(m, Vec3(node.translation[0], node.translation[1], node.translation[2]));
  }
  if (node.rotation.size() == 4) {
    Quat q;
    // Set by member name because glTF's order is x, y, z, w while glm's constructor takes w first.
    q.x = static_cast<float>(node.rotation[0]);
    q.y = static_cast<float>(node.rotation[1]);
    q.z = static_cast<float>(node.rotation[2]);
    q.w = static_cast<float>(node.rotation[3]);
    // A rotation rounded in the file would otherwise also scale the mesh a little.
    m = m * glm::mat4_cast(glm::normalize(q));
  }
  if (node.scale.size() == 3) m = glm::scale(m, Vec3(node.scale[0], node.scale[1], node.scale[2]));
  return m;
}

// The triangle list of a primitive in any triangle mode; other modes give none.
std::vector<std::uint32_t> Triangles(const std::vector<std::uint32_t>& order, int mode, const Reader& reader,
                                     const std::string& what) {
  std::vector<std::uint32_t> out;
  // tinygltf leaves the mode at -1 when none is set, and glTF's default is triangles.
  if (mode == TINYGLTF_MODE_TRIANGLES || mode == -1) {
    if (order.size() % 3 != 0) reader.Fail(what + " has an index count that is not a multiple of 3");
    return order;
  }
  if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
    // Every other triangle of a strip is wound the other way round.
    for (std::size_t i = 0; i + 2 < order.size(); ++i) {
      const std::uint32_t a = order[i], b = order[i + 1], c = order[i + 2];
      // i still counts the skipped triangles, so the even and odd turns of those after them stay
      // right.
      if (a == b || b == c || a == c) continue;  // stitching between strips
      if (i % 2 == 0) {
        out.insert(out.end(), {a, b, c});
      } else {
        // The strip 0, 1, 2, 3 gives (0, 1, 2) and then (2, 1, 3), so both face the same way.
        out.insert(out.end(), {b, a, c});
      }
    }
  } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
    // Every triangle shares the first vertex: 0, 1, 2, 3 gives (0, 1, 2) and (0, 2, 3). Fewer than
    // three vertices give none.
    for (std::size_t i = 1; i + 1 < order.size(); ++i)
      out.insert(out.end(), {order[0], order[i], order[i + 1]});
  }
  return out;
}

Mesh ReadPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, const Reader& reader,
                   const std::string& what) {
  const auto attribute = [&](const char* name) {
    const auto it = prim.attributes.find(name);
    // -1 stands for a missing attribute; the callers below test for a number of at least 0.
    return it == prim.attributes.end() ? -1 : it->second;
  };
  const int position = attribute("POSITION");
  if (position < 0) reader.Fail(what + " has no POSITION attribute");

  Mesh piece;
  const std::vector<float> p = reader.Floats(position, TINYGLTF_TYPE_VEC3, what + " POSITION");
  const std::size_t n = p.size() / 3;
  piece.positions.resize(n);
  for (std::size_t i = 0; i < n; ++i) piece.positions[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};

  const auto sameCount = [&](int accessor, const std::string& name) {
    // Compared before the values are read, since the loops below run to n over the attribute's own
    // array and would pass the end of a shorter one.
    if (reader.Count(accessor, name) != n) {
      reader.Fail(name + " has " + std::to_string(reader.Count(accessor, name)) + " elements for " +
                  std::to_string(n) + " positions");
    }
  };
  if (const int normal = attribute("NORMAL"); normal >= 0) {
    sameCount(normal, what + " NORMAL");
    const std::vector<float> v = reader.Floats(normal, TINYGLTF_TYPE_VEC3, what + " NORMAL");
    piece.normals.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      // Unit normals are kept bit for bit; quantised ones are brought back to unit length.
      const Vec3 read(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
      piece.normals[i] = std::abs(glm::dot(read, read) - 1.0f) > 1e-5f ? SafeNormalize(read) : read;
    }
  }
  if (const int uv = attribute("TEXCOORD_0"); uv >= 0) {
    sameCount(uv, what + " TEXCOORD_0");
    const std::vector<float> v = reader.Floats(uv, TINYGLTF_TYPE_VEC2, what + " TEXCOORD_0");
    piece.uvs.resize(n);
    for (std::size_t i = 0; i < n; ++i) piece.uvs[i] = {v[2 * i], v[2 * i + 1]};
  }

  // Colour = COLOR_0 × the material's base colour factor, kept only when one of them is set.
  Vec4 factor(1.0f);
  if (prim.material >= 0 && static_cast<std::size_t>(prim.material) < model.materials.size()) {
    const std::vector<double>& f = model.materials[prim.material].pbrMetallicRoughness.baseColorFactor;
    // Without a usable material the factor stays white, which leaves vertex colours as they are.
    if (f.size() == 4) factor = Vec4(f[0], f[1], f[2], f[3]);
  }
  if (const int color = attribute("COLOR_0"); color >= 0) {
    sameCount(color, what + " COLOR_0");
    const int type = reader.AccessorType(color, what + " COLOR_0");
    // Anything other than VEC3 is taken as four components, and Floats then refuses it if it is
    // not VEC4.
    const int components = type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
    const std::vector<float> v =
        reader.Floats(color, components == 3 ? TINYGLTF_TYPE_VEC3 : TINYGLTF_TYPE_VEC4, what + " COLOR_0");
    piece.colors.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const float* c = &v[components * i];
      // Colours without alpha count as opaque before the factor is applied.
      piece.colors[i] = Vec4(c[0], c[1], c[2], components == 4 ? c[3] : 1.0f) * factor;
    }
  } else if (factor != Vec4(1.0f)) {
    // No vertex colours but a tinted material: each vertex gets the factor, so the tint outlives
    // the merge, which keeps no materials.
    piece.colors.assign(n, factor);
  }

  std::vector<std::uint32_t> order;
  if (prim.indices >= 0) {
    order = reader.Indices(prim.indices, what + " indices");
    // Checked before the triangles are built, as later steps use these numbers to look up
    // vertices.
    for (const std::uint32_t i : order) {
      if (i >= n)
        reader.Fail(what + " has index " + std::to_string(i) + " for " + std::to_string(n) + " vertices");
    }
  } else {
    // Without indices the vertices are used in the order they are stored: 0, 1, 2 and so on.
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  }
  piece.indices = Triangles(order, prim.mode, reader, what);
  // Has to follow the triangle list, as the normals are worked out from it.
  if (piece.normals.empty()) piece.RecalculateNormals();
  return piece;
}

Mesh ReadModel(const tinygltf::Model& model, const std::string& fileName) {
  const Reader reader(model, fileName);

  // Roots: the default scene's nodes, else the first scene's, else every node no other node owns.
  std::vector<int> roots;
  if (model.defaultScene >= 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size()) {
    roots = model.scenes[model.defaultScene].nodes;
  } else if (!model.scenes.empty()) {
    roots = model.scenes[0].nodes;
  } else {
    std::vector<bool> isChild(model.nodes.size(), false);
    for (const tinygltf::Node& node : model.nodes) {
      for (const int c : node.children) {
        // Child numbers out of range are passed over here; the walk below reports them if it gets
        // there.
        if (c >= 0 && static_cast<std::size_t>(c) < model.nodes.size()) isChild[c] = true;
      }
    }
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
      if (!isChild[i]) roots.push_back(static_cast<int>(i));
    }
  }

  Mesh merged;
  merged.name = fileName;
  std::vector<bool> visited(model.nodes.size(), false);
  // Depth-first with an explicit stack, so that a long chain of nodes cannot exhaust the call stack.
  std::vector<std::pair<int, Mat4>> stack;
  // Pushed in reverse so that the first root is popped first and pieces merge in file order.
  // Children are pushed the same way.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, Mat4(1.0f));
  while (!stack.empty()) {
    // A copy, not a reference, because pop_back destroys the entry.
    const auto [index, parent] = stack.back();
    stack.pop_back();
    if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size()) {
      reader.Fail("node " + std::to_string(index) + " does not exist");
    }
    // The mark is not taken back, so a node listed under two parents is refused as well as a true
    // loop.
    if (visited[index])
      reader.Fail("node " + std::to_string(index) + " is reached twice (a loop in the node tree)");
    visited[index] = true;
    const tinygltf::Node& node = model.nodes[index];
    // The parent stands on the left, so a point goes through the node's own matrix first and then
    // through its ancestors'.
    const Mat4 world = parent * NodeMatrix(node);

    if (node.mesh >= 0) {
      if (static_cast<std::size_t>(node.mesh) >= model.meshes.size()) {
        reader.Fail("node " + std::to_string(index) + " names mesh " + std::to_string(node.mesh) +
                    ", which does not exist");
      }
      const tinygltf::Mesh& mesh = model.meshes[node.mesh];
      for (std::size_t k = 0; k < mesh.primitives.size(); ++k) {
        const int mode = mesh.primitives[k].mode;
        // Points and lines have no surface. They are skipped before reading, so unusual data in
        // them does not stop the file from loading. An unset mode (-1) lies below this range and
        // is read as triangles.
        if (mode >= TINYGLTF_MODE_POINTS && mode <= TINYGLTF_MODE_LINE_STRIP) continue;
        const std::string what = "mesh " + std::to_string(node.mesh) + " primitive " + std::to_string(k);
        Mesh piece = ReadPrimitive(model, mesh.primitives[k], reader, what);
        // The node's placement is put into the vertices, as the merged mesh has no nodes. A mesh
        // used by two nodes is read and added twice.
        piece.Transform(world);
        merged.Append(piece);
      }
    }
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.emplace_back(*it, world);
  }
  // A last check of the merged result, which catches what the checks on single primitives do not
  // look at.
  const std::string problem = merged.Problem();
  if (!problem.empty()) reader.Fail(problem);
  return merged;
}

Mesh Parse(std::span<const std::uint8_t> bytes, const std::string& fileName, const std::string& folder) {
  // tinygltf takes the length as an unsigned int, so a larger size would be cut short by the cast
  // below.
  if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
    throw MeshError("Mesh file '" + fileName + "': too large");
  }
  FileGuard guard{folder};
  tinygltf::TinyGLTF loader;
  // The loader keeps only a pointer to guard, which therefore has to live until loading is done.
  loader.SetFsCallbacks({&GuardedExists, &NoExpansion, &GuardedRead, &RefuseWrite, &guard});
  loader.SetImageLoader(&SkipImage, nullptr);

  tinygltf::Model model;
  std::string err, warn;
  // The content decides, not the file name: binary glTF starts with these four bytes. The size
  // test keeps memcmp inside short input.
  const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  const auto length = static_cast<unsigned int>(bytes.size());
  const bool ok = binary
                      ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), length, folder)
                      : loader.LoadASCIIFromString(
                            &model, &err, &warn, reinterpret_cast<const char*>(bytes.data()), length, folder);
  if (!ok) {
    throw MeshError("Mesh file '" + fileName + "': not a readable glTF file" +
                    (err.empty() ? std::string() : " (" + Trimmed(err) + ")"));
  }
  return ReadModel(model, fileName);
}

// ---------------------------------------------------------------------------------------------
// Writing.

template <typename T>
int AddView(tinygltf::Model& model, const std::vector<T>& values, int target) {
  // Needs buffers[0] to exist. Each array is added at the end, and its offset is the size before
  // adding: after 10 positions of 12 bytes the next view starts at 120. Components are 4 bytes
  // wide in all arrays written here, so each view stays aligned to 4.
  std::vector<unsigned char>& data = model.buffers[0].data;
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = data.size();
  view.byteLength = values.size() * sizeof(T);
  view.target = target;
  const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
  data.insert(data.end(), bytes, bytes + view.byteLength);
  model.bufferViews.push_back(view);
  return static_cast<int>(model.bufferViews.size() - 1);
}

int AddAccessor(tinygltf::Model& model, int view, int componentType, int type, std::size_t count) {
  tinygltf::Accessor a;
  // Each accessor has a view to itself, so it starts at byte 0 of it. The count is in elements,
  // not in floats or bytes.
  a.bufferView = view;
  a.byteOffset = 0;
  a.normalized = false;
  a.componentType = componentType;
  a.type = type;
  a.count = count;
  model.accessors.push_back(a);
  return static_cast<int>(model.accessors.size() - 1);
}

bool EndsWith(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    // Only the text is lowered, so end must be given in lower case: "WING.GLB" matches ".glb".
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
  }
  return true;
}

}  // namespace

Mesh LoadGltf(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = fs::ReadBytes(path);
  } catch (const IoError& e) {
    throw MeshError("Mesh file '" + path + "': cannot be read (" + e.what() + ")");
  }
  const std::size_t slash = path.find_last_of('/');
  // "parts/wing.gltf" gives "parts", a bare "wing.gltf" gives ".", and "/wing.gltf" keeps "/". The
  // result must not be empty, as that would turn off reading of buffer files.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  return Parse(bytes, path, folder);
}

Mesh LoadGltfFromBytes(std::span<const std::uint8_t> bytes, std::string_view fileName) {
  // The empty folder turns file access off, so such a mesh must carry its buffers within the
  // bytes. The name serves for messages and as the mesh's name.
  return Parse(bytes, std::string(fileName), "");
}

std::vector<std::uint8_t> WriteGltfBytes(const Mesh& source, GltfFormat format) {
  const std::string what = "Mesh '" + source.name + "'";
  source.CheckValid(what);
  if (source.Empty()) throw MeshError(what + ": has no triangles to write");
  // Works on a copy, so normals made for the file do not show up in the caller's mesh.
  Mesh mesh = source;
  if (mesh.normals.empty()) mesh.RecalculateNormals();

  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "Skywright";
  // AddView appends to this buffer, so it has to be there before the first call.
  model.buffers.emplace_back();

  tinygltf::Primitive prim;
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  const std::size_t n = mesh.positions.size();
  const int position = AddAccessor(model, AddView(model, mesh.positions, TINYGLTF_TARGET_ARRAY_BUFFER),
                                   TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
  const Bounds b = mesh.GetBounds();
  // glTF requires the smallest and largest position on this accessor; the other attributes do
  // without.
  model.accessors[position].minValues = {b.min.x, b.min.y, b.min.z};
  model.accessors[position].maxValues = {b.max.x, b.max.y, b.max.z};
  prim.attributes["POSITION"] = position;
  prim.attributes["NORMAL"] = AddAccessor(model, AddView(model, mesh.normals, TINYGLTF_TARGET_ARRAY_BUFFER),
                                          TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
  // Optional arrays are left out when empty, so loading the file again does not invent them.
  if (!mesh.uvs.empty()) {
    prim.attributes["TEXCOORD_0"] = AddAccessor(model, AddView(model, mesh.uvs, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, n);
  }
  if (!mesh.colors.empty()) {
    prim.attributes["COLOR_0"] = AddAccessor(model, AddView(model, mesh.colors, TINYGLTF_TARGET_ARRAY_BUFFER),
                                             TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, n);
  }
  // Written as 32-bit whatever the vertex count, which matches the mesh's own index type and needs
  // no conversion.
  prim.indices = AddAccessor(model, AddView(model, mesh.indices, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, mesh.indices.size());

  tinygltf::Mesh gltfMesh;
  gltfMesh.name = mesh.name;
  gltfMesh.primitives.push_back(prim);
  model.meshes.push_back(gltfMesh);
  tinygltf::Node node;
  node.name = mesh.name;
  node.mesh = 0;
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  // One node without a transform in one default scene, which ReadModel finds first and reads back
  // with the identity matrix.
  scene.nodes = {0};
  model.scenes.push_back(scene);
  model.defaultScene = 0;

  tinygltf::TinyGLTF writer;
  std::ostringstream out;
  const bool binary = format == GltfFormat::Binary;
  // The two flags are indentation and binary form, so text is indented and binary is not. Writing
  // to a stream puts the buffer into the output itself, with no .bin file beside it.
  if (!writer.WriteGltfSceneToStream(&model, out, !binary, binary)) {
    throw MeshError(what + ": the glTF writer failed");
  }
  const std::string text = out.str();
  return {text.begin(), text.end()};
}

void SaveGltf(const Mesh& mesh, const std::string& path) {
  GltfFormat format;
  if (EndsWith(path, ".gltf")) {
    format = GltfFormat::Text;
  } else if (EndsWith(path, ".glb")) {
    format = GltfFormat::Binary;
  } else {
    throw MeshError("Mesh file '" + path + "': the name must end in .gltf or .glb");
  }
  // The bytes are complete before the write begins, so a mesh that cannot be written throws
  // without touching an existing file.
  fs::WriteBytesAtomic(path, WriteGltfBytes(mesh, format));
}

}  // namespace sw
