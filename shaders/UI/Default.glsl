// UI graphics (images, raw images): the texture times the vertex colour (the graphic's colour and its
// canvas-group alpha) times the material colour, straight alpha blending, drawn with the transparent
// queue like text so that a canvas keeps its hierarchy order.
// #queue Transparent
// #blend SrcAlpha OneMinusSrcAlpha, One OneMinusSrcAlpha
// #property _Color color 1 1 1 1
// #property _MainTex texture white

// #vertex
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_MVP;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_MVP * vec4(a_position, 1.0);
}

// #fragment
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
