// Full-screen mask wipe: the captured scene stays where the mask picture is brighter than the progress;
// _Soft widens the edge.
// #queue Overlay
// #blend SrcAlpha OneMinusSrcAlpha, One OneMinusSrcAlpha
// #property _MainTex texture black
// #property _MaskTex texture white
// #property _Soft float 0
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
uniform sampler2D _MaskTex;
uniform float _Soft;
uniform float _k;
out vec4 fragColor;
void main() {
    float soft = max(_Soft, 0.0001);
    float m = dot(texture(_MaskTex, v_uv).rgb, vec3(0.299, 0.587, 0.114));
    float edge = _k * (1.0 + soft);
    float a = smoothstep(edge - soft, edge, m);
    fragColor = vec4(texture(_MainTex, v_uv).rgb, a);
}
