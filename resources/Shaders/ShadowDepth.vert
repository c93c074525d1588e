// The shadow map: meshes drawn from the sun, depth only.
uniform mat4 uModel;
uniform mat4 uLightViewProj;

in vec3 aPosition;

void main() {
  gl_Position = uLightViewProj * (uModel * vec4(aPosition, 1.0));
}
