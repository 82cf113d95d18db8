// Object transition: the object's captured picture comes into focus and view together as _k runs from 0
// to 1 (blurred over up to kRadius texels and transparent at 0, sharp and whole at 1). Colour in the
// capture is multiplied by coverage, so averaging it and scaling by _k needs no further weighting.
// #queue Transparent
// #blend One OneMinusSrcAlpha
// #property _MainTex texture black
// #property _k float 0

// #vertex
// #include Include/UvVertex

// #fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform float _k;
out vec4 fragColor;
const float kRadius = 24.0;
void main() {
    float k = clamp(_k, 0.0, 1.0);
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 spacing = texel * (1.0 - k) * kRadius / 3.0;
    vec4 sum = vec4(0.0);
    float weight = 0.0;
    // A 7 x 7 tap tent filter: the centre counts most, the rim least.
    for (int y = -3; y <= 3; ++y) {
        for (int x = -3; x <= 3; ++x) {
            float w = (4.0 - abs(float(x))) * (4.0 - abs(float(y)));
            sum += texture(_MainTex, v_uv + vec2(float(x), float(y)) * spacing) * w;
            weight += w;
        }
    }
    fragColor = sum / weight * k;
}
