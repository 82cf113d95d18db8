// Text from a glyph atlas page: the page is an Alpha8 texture sampled as (1, 1, 1, coverage), so the
// glyph's coverage scales the alpha of the vertex colour (the run's colour) and the material colour.
// Straight alpha blending, drawn with the transparent queue.
// #queue Transparent
// #blend SrcAlpha OneMinusSrcAlpha, One OneMinusSrcAlpha
// #property _Color color 1 1 1 1
// #property _MainTex texture white

// #vertex
// #include Include/SpriteVertex

// #fragment
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec4 tint = v_color * _Color;
    fragColor = vec4(tint.rgb, tint.a * texture(_MainTex, v_uv).a);
}
