#pragma once
// Shader programs by name. A shader is a pair of files resources/Shaders/<name>.vert and
// <name>.frag without a version line: the loader puts "#version 330 core" (desktop) or
// "#version 300 es" (a GLES 3 context) in front, so the files keep to what both accept.
//
// Vertex inputs, bound to fixed slots for every shader:
//   aPosition (vec3, 0), aNormal (vec3, 1), aUv (vec2, 2), aColor (vec4, 3).
// The fragment shader writes one `out vec4`.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"

namespace sw {

class ShaderProgram {
 public:
  // Compiles and links. Throws RenderError "Shader '<name>': <stage> ... <GL log>". Needs a context.
  ShaderProgram(std::string name, std::string_view vertexSource, std::string_view fragmentSource);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  const std::string& Name() const { return name_; }
  void Use() const;
  // Uniform setters; a name the program does not use is ignored (GL drops unused uniforms).
  void Set(const char* uniform, int value);
  void Set(const char* uniform, float value);
  void Set(const char* uniform, const Vec2& value);
  void Set(const char* uniform, const Vec3& value);
  void Set(const char* uniform, const Vec4& value);
  void Set(const char* uniform, const Color& value) { Set(uniform, value.ToVec4()); }
  void Set(const char* uniform, const Mat4& value);
  void Set(const char* uniform, const glm::mat3& value);
  bool HasUniform(const char* uniform);

 private:
  int Location(const char* uniform);

  std::string name_;
  unsigned program_ = 0;
  std::uint64_t generation_ = 0;
  std::unordered_map<std::string, int> locations_;
};

class ShaderLibrary {
 public:
  // The program named `name`, compiled on first use in the current context. Throws RenderError
  // when the files are missing or do not compile.
  static ShaderProgram& Get(std::string_view name);
  // True when resources/Shaders/<name>.vert and .frag exist.
  static bool Exists(std::string_view name);
  // Adds or replaces a shader from source text (tests, content tools).
  static void Register(std::string name, std::string vertexBody, std::string fragmentBody);
  // Drops every compiled program (the context is going away).
  static void ReleaseAll();
};

}  // namespace sw
