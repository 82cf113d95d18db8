// Textured quads tinted by the vertex colour (the renderer's colour) and the material colour, with
// straight alpha blending. The default for pictures in the 2D scene.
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
    fragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
