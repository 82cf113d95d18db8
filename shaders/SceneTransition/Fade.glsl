// Full-screen fade: the captured scene turns into _Color over the first half, then _Color thins out over
// the scene behind it. The quad spans -1..1, so it covers the screen whatever camera draws it.
// #queue Overlay
// #blend SrcAlpha OneMinusSrcAlpha, One OneMinusSrcAlpha
// #property _MainTex texture black
// #property _Color color 0 0 0 1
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
uniform vec4 _Color;
uniform float _k;
out vec4 fragColor;
void main() {
    vec3 scene = texture(_MainTex, v_uv).rgb;
    if (_k < 0.5) {
        fragColor = vec4(mix(scene, _Color.rgb, _k * 2.0), 1.0);
    } else {
        fragColor = vec4(_Color.rgb, (1.0 - _k) * 2.0);
    }
}
