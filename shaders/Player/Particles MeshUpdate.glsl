// Particles from a mesh rebuilt every frame: positions in the effect's space with the blend weight in z,
// texture coordinates in page pixels (origin at the page's top-left corner), vertex colours.
// #queue Transparent
// #blend One OneMinusSrcAlpha
// #property _Color color 1 1 1 1
// #property _MainTex texture white
// #property _Saturation float 1
// #property _PageSize vector 1 1 0 0

// #vertex
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_MVP;
uniform vec4 _PageSize;
out vec2 v_uv;
out vec4 v_color;
out float v_weight;
void main() {
    v_uv = vec2(a_uv.x / _PageSize.x, 1.0 - a_uv.y / _PageSize.y);
    v_color = a_color;
    v_weight = a_position.z;
    gl_Position = u_MVP * vec4(a_position.xy, 0.0, 1.0);
}

// #fragment
// #include Include/ParticleFragment
