// One flat colour, opaque unless the material sets a blend state.
// #queue Geometry
// #property _Color color 1 1 1 1

// #vertex
in vec3 a_position;
uniform mat4 u_MVP;
void main() {
    gl_Position = u_MVP * vec4(a_position, 1.0);
}

// #fragment
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = _Color;
}
