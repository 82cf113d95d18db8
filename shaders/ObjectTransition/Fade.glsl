// Object transition: the object's captured picture, fading in as _k runs from 0 to 1. The capture holds
// colour already multiplied by coverage, so the blend adds it scaled by _k.
// #queue Transparent
// #blend One OneMinusSrcAlpha
// #property _MainTex texture black
// #property _k float 0

// #vertex
in vec3 a_position;
in vec2 a_uv;
uniform mat4 u_MVP;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = u_MVP * vec4(a_position, 1.0);
}

// #fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform float _k;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_uv) * clamp(_k, 0.0, 1.0);
}
