// The vertex stage of textured quads without a vertex colour (captures, video frames, plain textures):
// passes the texture coordinate on and places the vertex with the model-view-projection matrix.
in vec3 a_position;
in vec2 a_uv;
uniform mat4 u_MVP;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = u_MVP * vec4(a_position, 1.0);
}
