// Full-screen cross-fade: the captured scene over the live scene, fading out as _k runs to 1.
// #queue Overlay
// #blend SrcAlpha OneMinusSrcAlpha, One OneMinusSrcAlpha
// #property _MainTex texture black
// #property _k float 0
// #property ratio float 1

// #vertex
in vec3 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}

// #fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform float _k;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(_MainTex, v_uv).rgb, 1.0 - _k);
}
