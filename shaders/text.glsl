// Text from a glyph atlas page: the page is an Alpha8 texture sampled as (1, 1, 1, coverage), so the
// glyph's coverage scales the alpha of the vertex colour (the run's colour) and the material colour.
// Straight alpha blending, drawn with the transparent queue.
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
    vec4 tint = v_color * _Color;
    fragColor = vec4(tint.rgb, tint.a * texture(_MainTex, v_uv).a);
}
