// One directional light plus a soft hemisphere ambient (sky colour from above, ground colour
// from below) and distance fog towards the horizon colour. Flat faces come from the meshes'
// per-face normals, which gives the low-poly look.
precision highp float;

uniform sampler2D uMainTex;
uniform vec4 uColor;         // material colour times the renderer's tint
uniform vec3 uLightDir;      // the direction the light travels, unit length
uniform vec3 uLightColor;    // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;      // rgb; a = 1 with fog, 0 without
uniform vec2 uFogRange;      // world units from the camera: fog starts, fog is full

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;

out vec4 fragColor;

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec4 albedo = texture(uMainTex, vUv) * vColor * uColor;
  vec3 lit = albedo.rgb * (ambient + diffuse * uLightColor);
  float dist = length(vWorld - uCameraPos);
  float fog = uFogColor.a * clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(lit, uFogColor.rgb, fog), albedo.a);
}
