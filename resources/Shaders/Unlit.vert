// Unlit geometry: lines, trails, particles and flat-coloured meshes.
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uUvTransform;  // xy: scale, zw: offset

in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColor;

out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
