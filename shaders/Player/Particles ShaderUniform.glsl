// Particles from a static mesh of 170 quads: quad q (its vertices' z) takes its sprite from entry q of
// three arrays. _BufferA: half width, half height (swapped for a frame stored turned), centre x, y;
// _BufferB: the page rectangle's width, height, x, y in page pixels; _BufferC: rotation (a quarter turn
// more for a turned frame), blend weight, colour packed as R + 256 G + 65536 B, alpha.
// #queue Transparent
// #blend One OneMinusSrcAlpha
// #property _Color color 1 1 1 1
// #property _MainTex texture white
// #property _Saturation float 1
// #property _PageSize vector 1 1 0 0

// #vertex
in vec3 a_position;
in vec2 a_uv;
uniform mat4 u_MVP;
uniform vec4 _PageSize;
uniform vec4 _BufferA[170];
uniform vec4 _BufferB[170];
uniform vec4 _BufferC[170];
out vec2 v_uv;
out vec4 v_color;
out float v_weight;
void main() {
    int q = int(a_position.z + 0.5);
    vec4 a = _BufferA[q];
    vec4 b = _BufferB[q];
    vec4 c = _BufferC[q];
    vec2 corner = a_position.xy * a.xy;
    float s = sin(c.x), k = cos(c.x);
    vec2 p = a.zw + vec2(k * corner.x - s * corner.y, s * corner.x + k * corner.y);
    vec2 page = a_uv * b.xy + b.zw;
    v_uv = vec2(page.x / _PageSize.x, 1.0 - page.y / _PageSize.y);
    float packedColor = c.z;
    float blue = floor(packedColor / 65536.0);
    float green = floor((packedColor - blue * 65536.0) / 256.0);
    float red = packedColor - blue * 65536.0 - green * 256.0;
    v_color = vec4(vec3(red, green, blue) / 255.0, c.w);
    v_weight = c.y;
    gl_Position = u_MVP * vec4(p, 0.0, 1.0);
}

// #fragment
// #include Include/ParticleFragment
