// A vertical gradient by the height of the view direction: top colour overhead, horizon colour
// at the horizon, ground colour below it, and a soft glow around the sun.
precision highp float;

uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTopColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform vec3 uSunDir;    // towards the sun, unit length
uniform vec3 uSunColor;  // zero for no glow

in vec2 vNdc;

out vec4 fragColor;

void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  float h = dir.y;
  vec3 c;
  if (h >= 0.0) {
    c = mix(uHorizonColor, uTopColor, pow(h, 0.6));
  } else {
    c = mix(uHorizonColor, uGroundColor, pow(min(-h * 6.0, 1.0), 0.7));
  }
  float sun = max(dot(dir, uSunDir), 0.0);
  c += uSunColor * (pow(sun, 400.0) * 0.8 + pow(sun, 12.0) * 0.15);
  fragColor = vec4(c, 1.0);
}
