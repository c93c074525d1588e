// Lit meshes: parts, props and the ground. Positions to world space, normals by the model
// matrix's inverse transpose, texture coordinates through the material's scale and offset.
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;  // xy: scale, zw: offset

in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColor;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
