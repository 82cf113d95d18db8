// A texture as it is, times the material colour; opaque unless the material sets a blend state.
// #queue Geometry
// #property _Color color 1 1 1 1
// #property _MainTex texture white

// #vertex
// #include Include/UvVertex

// #fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_uv) * _Color;
}
