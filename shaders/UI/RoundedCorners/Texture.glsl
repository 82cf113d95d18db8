// A UI image with rounded corners: the texture times the vertex colour, with everything outside the
// rectangle's rounded corners cut away. "_Width" and "_Height" are the rectangle's size and "_Radius" the
// corner radius, all in the rectangle's units; the uvs run 0..1 across the rectangle. The edge is
// smoothed over about one unit.
// #queue Transparent
// #blend SrcAlpha OneMinusSrcAlpha, One OneMinusSrcAlpha
// #property _Color color 1 1 1 1
// #property _MainTex texture white
// #property _Width float 100
// #property _Height float 100
// #property _Radius float 10

// #vertex
// #include Include/SpriteVertex

// #fragment
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Width;
uniform float _Height;
uniform float _Radius;
out vec4 fragColor;
void main() {
    vec2 size = vec2(max(_Width, 0.0), max(_Height, 0.0));
    float r = clamp(_Radius, 0.0, 0.5 * min(size.x, size.y));
    vec2 p = v_uv * size;
    // Distance outside the rounded rectangle: negative inside.
    vec2 q = abs(p - 0.5 * size) - (0.5 * size - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    vec4 c = texture(_MainTex, v_uv) * v_color * _Color;
    fragColor = vec4(c.rgb, c.a * coverage);
}
