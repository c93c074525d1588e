// One directional light plus a soft hemisphere ambient (sky colour from above, ground colour
// from below) and distance fog towards the horizon colour. Flat faces come from the meshes'
// per-face normals, which gives the low-poly look. With shadows on, the sun's share is darkened
// where the shadow map (drawn from the sun just before) has something nearer the sun.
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
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;  // world to the shadow map: xy its texture, z its depth (0..1)
uniform vec3 uShadow;        // x: 1 on, 0 off; y: a texel of the map (0..1); z: the normal offset

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;

out vec4 fragColor;

// 1 in the sun, 0 in full shadow: four filtered taps half a texel and more apart.
float SunShare(vec3 n) {
  if (uShadow.x < 0.5) return 1.0;
  vec4 p = uShadowMatrix * vec4(vWorld + n * uShadow.z, 1.0);
  vec3 s = p.xyz / p.w;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float t = uShadow.y * 0.75;
  float lit = texture(uShadowMap, vec3(s.xy + vec2(-t, -t), s.z));
  lit += texture(uShadowMap, vec3(s.xy + vec2(t, -t), s.z));
  lit += texture(uShadowMap, vec3(s.xy + vec2(-t, t), s.z));
  lit += texture(uShadowMap, vec3(s.xy + vec2(t, t), s.z));
  return lit * 0.25;
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, -uLightDir), 0.0);
  if (diffuse > 0.0) diffuse *= SunShare(n);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec4 albedo = texture(uMainTex, vUv) * vColor * uColor;
  vec3 lit = albedo.rgb * (ambient + diffuse * uLightColor);
  float dist = length(vWorld - uCameraPos);
  float fog = uFogColor.a * clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(lit, uFogColor.rgb, fog), albedo.a);
}
