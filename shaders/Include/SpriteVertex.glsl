// The vertex stage of textured, vertex-coloured quads (pictures, text, UI graphics): passes the texture
// coordinate and the vertex colour on and places the vertex with the model-view-projection matrix.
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
