// UI graphics (images, raw images): the texture times the vertex colour (the graphic's colour and its
// canvas-group alpha) times the material colour, straight alpha blending, drawn with the transparent
// queue like text so that a canvas keeps its hierarchy order.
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
