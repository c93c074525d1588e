// The Gaussian depth-of-field blur, at half resolution. Pass 0 reads the frame's colour and depth,
// blurs along uStep and writes each pixel's blur amount (0 sharp, 1 full) in alpha; pass 1 reads
// that picture and blurs across, taking the amounts from its alpha and keeping them there; pass 2
// lays the result over the frame, the amount as opacity.
//   distance = the view depth from the depth buffer (perspective: 2nf / (f + n − z (f − n)),
//              z the depth in −1..1)
//   amount   = clamp((distance − start) / (end − start), 0, 1)
// Every tap is weighted by its own amount, so a sharp object does not smear into its surroundings.
precision highp float;
precision highp sampler2D;

uniform sampler2D uSource;  // colour; after pass 0 its alpha holds the amounts
uniform sampler2D uDepth;   // the frame's depth (pass 0)
uniform vec2 uStep;         // one pixel along the blur, in texture coordinates
uniform int uPass;          // 0, 1 or 2 (above)
uniform vec2 uClip;         // near, far plane of the camera
uniform vec2 uBlur;         // blur start, blur end (world units)
uniform float uMaxRadius;   // pixels

in vec2 vUv;
out vec4 fragColor;

float ViewDepth(float d) {
  float z = d * 2.0 - 1.0;
  return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}

float Amount(vec2 uv) {
  if (uPass == 0) {
    float span = max(uBlur.y - uBlur.x, 0.001);
    return clamp((ViewDepth(texture(uDepth, uv).r) - uBlur.x) / span, 0.0, 1.0);
  }
  return texture(uSource, uv).a;
}

void main() {
  if (uPass == 2) {
    fragColor = texture(uSource, vUv);
    return;
  }
  float amount = Amount(vUv);
  vec3 sum = texture(uSource, vUv).rgb;
  float total = 1.0;
  // Gaussian weights at a quarter, half, three quarters and all of the radius (sigma = radius / 2).
  float weights[4] = float[](0.88, 0.61, 0.32, 0.14);
  float radius = amount * uMaxRadius;
  for (int i = 1; i <= 4; ++i) {
    vec2 offset = uStep * (radius * float(i) / 4.0);
    for (int side = -1; side <= 1; side += 2) {
      vec2 uv = vUv + offset * float(side);
      float w = weights[i - 1] * Amount(uv);
      sum += texture(uSource, uv).rgb * w;
      total += w;
    }
  }
  fragColor = vec4(sum / total, amount);
}
