// Object transition: the object's captured picture is uncovered along _direction as _k runs from 0 to 1;
// (1, 0) uncovers it from its left edge rightwards, (-1, 0) from the right, (0, 1) from the bottom up.
// The uncovered part ends in a soft edge kSoft wide (a fraction of the picture), so at _k = 0 nothing
// shows and at _k = 1 all of it. Colour in the capture is multiplied by coverage.
// #queue Transparent
// #blend One OneMinusSrcAlpha
// #property _MainTex texture black
// #property _k float 0
// #property _direction vector 1 0 0 0

// #vertex
// #include Include/UvVertex

// #fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform float _k;
uniform vec4 _direction;
out vec4 fragColor;
const float kSoft = 0.2;
void main() {
    vec2 d = _direction.xy;
    float len = length(d);
    d = len > 0.0 ? d / len : vec2(1.0, 0.0);
    // 0 at the edge the wipe starts from, 1 at the far edge (the picture is the unit square in uv).
    float u = dot(v_uv - 0.5, d) / (abs(d.x) + abs(d.y)) + 0.5;
    float front = clamp(_k, 0.0, 1.0) * (1.0 + kSoft);
    float shown = clamp((front - u) / kSoft, 0.0, 1.0);
    fragColor = texture(_MainTex, v_uv) * shown;
}
