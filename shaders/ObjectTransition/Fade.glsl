// Object transition: the object's captured picture, fading in as _k runs from 0 to 1. The capture holds
// colour already multiplied by coverage, so the blend adds it scaled by _k.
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
void main() {
    fragColor = texture(_MainTex, v_uv) * clamp(_k, 0.0, 1.0);
}
