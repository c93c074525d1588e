// Texture times vertex colour times material colour, with the same distance fog as lit meshes.
precision highp float;

uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;  // rgb; a = 1 with fog, 0 without
uniform vec2 uFogRange;  // world units from the camera: fog starts, fog is full

in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;

out vec4 fragColor;

void main() {
  vec4 c = texture(uMainTex, vUv) * vColor * uColor;
  float dist = length(vWorld - uCameraPos);
  float fog = uFogColor.a * clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(c.rgb, uFogColor.rgb, fog), c.a);
}
