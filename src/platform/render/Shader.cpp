/*
 * Compiles GLSL pairs on first use and keeps the linked programs by name while the GL context
 * lasts. Get looks in the cache, then takes the source from registered text or else from the
 * Shaders resources, and builds a ShaderProgram, whose constructor throws RenderError with the
 * driver's log when a stage or the link fails. Use must come before Set, because the glUniform
 * calls write to whichever program is bound.
 */
#include "platform/render/Shader.h"

#include <map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Storage.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderError.h"

namespace sw {
namespace {
// The index in this array is the attribute location given to every program, so vertex layouts rely
// on this order.
const char* const kAttributes[] = {"aPosition", "aNormal", "aUv", "aColor"};

std::string Header() {
  return gl::IsEs() ? "#version 300 es\n" : "#version 330 core\n";
}

unsigned Compile(const std::string& name, GLenum stage, std::string_view body) {
  // The version directive has to come first in GLSL, so the body must not carry its own. The #line
  // makes line numbers in the log count from the body's first line.
  const std::string source = Header() + "#line 1\n" + std::string(body);
  const unsigned shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte is kept even for an empty log; c_str() in the message then stops at the
    // terminator.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw RenderError("Shader '" + name + "': the " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                      " stage does not compile: " + log.c_str());
  }
  return shader;
}

struct Source {
  std::string vertex;
  std::string fragment;
};

struct LibraryState {
  std::map<std::string, Source, std::less<>> registered;
  std::map<std::string, std::unique_ptr<ShaderProgram>, std::less<>> programs;
  std::uint64_t generation = 0;
};

LibraryState& State() {
  static LibraryState s;
  return s;
}

// Registered text wins over resource files of the same name. From files, both stages must be
// present.
Source LoadSource(std::string_view name) {
  auto& s = State();
  if (auto it = s.registered.find(name); it != s.registered.end()) return it->second;
  const std::string n(name);
  auto vertex = Resources::LoadText("Shaders", n + ".vert");
  auto fragment = Resources::LoadText("Shaders", n + ".frag");
  if (!vertex || !fragment)
    throw RenderError("Shader '" + n + "': no files " + Resources::PathOf("Shaders", n + ".vert") +
                      " and .frag");
  return {std::move(*vertex), std::move(*fragment)};
}
}  // namespace

ShaderProgram::ShaderProgram(std::string name, std::string_view vertexSource, std::string_view fragmentSource)
    : name_(std::move(name)) {
  if (!gl::HasContext()) throw RenderError("Shader '" + name_ + "': compiling needs an open window");
  const unsigned vs = Compile(name_, GL_VERTEX_SHADER, vertexSource);
  unsigned fs = 0;
  // If the fragment stage throws, no destructor runs for this half-built object, so the vertex
  // shader is deleted here.
  try {
    fs = Compile(name_, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  // Locations bound here take effect only at the next link, so this must precede glLinkProgram.
  for (unsigned i = 0; i < 4; ++i) glBindAttribLocation(program_, i, kAttributes[i]);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program_, length, nullptr, log.data());
    glDeleteProgram(program_);
    throw RenderError("Shader '" + name_ + "': does not link: " + log.c_str());
  }
  generation_ = gl::Generation();
}

ShaderProgram::~ShaderProgram() {
  // After a context change the same number could name an object of the new context, so a stale
  // program is left alone.
  if (program_ && generation_ == gl::Generation()) glDeleteProgram(program_);
}

void ShaderProgram::Use() const {
  glUseProgram(program_);
}

int ShaderProgram::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  const int loc = glGetUniformLocation(program_, uniform);
  // A missing uniform is remembered as -1 too, so the driver is asked once per name.
  locations_.emplace(uniform, loc);
  return loc;
}

bool ShaderProgram::HasUniform(const char* uniform) {
  return Location(uniform) >= 0;
}

void ShaderProgram::Set(const char* uniform, int value) {
  // Uniforms the program lacks, or that the GLSL compiler dropped as unused, are skipped silently.
  if (const int l = Location(uniform); l >= 0) glUniform1i(l, value);
}
void ShaderProgram::Set(const char* uniform, float value) {
  if (const int l = Location(uniform); l >= 0) glUniform1f(l, value);
}
void ShaderProgram::Set(const char* uniform, const Vec2& value) {
  if (const int l = Location(uniform); l >= 0) glUniform2fv(l, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const Vec3& value) {
  if (const int l = Location(uniform); l >= 0) glUniform3fv(l, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const Vec4& value) {
  if (const int l = Location(uniform); l >= 0) glUniform4fv(l, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const Mat4& value) {
  // glm stores matrices by column, as GL expects, hence no transpose.
  if (const int l = Location(uniform); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const glm::mat3& value) {
  if (const int l = Location(uniform); l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(value));
}

ShaderProgram& ShaderLibrary::Get(std::string_view name) {
  auto& s = State();
  if (s.generation != gl::Generation()) {
    s.programs.clear();  // compiled in a context that has gone (their destructors skip GL)
    s.generation = gl::Generation();
  }
  if (auto it = s.programs.find(name); it != s.programs.end()) return *it->second;
  Source src = LoadSource(name);
  // The program enters the cache only once built, so after a failure the next Get tries again.
  auto program = std::make_unique<ShaderProgram>(std::string(name), src.vertex, src.fragment);
  ShaderProgram& ref = *program;
  s.programs.emplace(std::string(name), std::move(program));
  // The reference holds until the name is registered again, ReleaseAll runs, or a Get follows a
  // context change.
  return ref;
}

bool ShaderLibrary::Exists(std::string_view name) {
  auto& s = State();
  if (s.registered.find(name) != s.registered.end()) return true;
  const std::string n(name);
  // Looks for the sources only; Get can still throw when they do not compile.
  return Resources::Exists("Shaders", n + ".vert") && Resources::Exists("Shaders", n + ".frag");
}

void ShaderLibrary::Register(std::string name, std::string vertexBody, std::string fragmentBody) {
  auto& s = State();
  // Dropping the compiled program makes the next Get build from the new text.
  if (auto it = s.programs.find(name); it != s.programs.end()) s.programs.erase(it);
  s.registered[std::move(name)] = {std::move(vertexBody), std::move(fragmentBody)};
}

void ShaderLibrary::ReleaseAll() {
  // Registered sources stay, so later Gets can rebuild.
  State().programs.clear();
}

}  // namespace sw
