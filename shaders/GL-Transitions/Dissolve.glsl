// Library transition: the previous scene breaks up into a fine noise pattern over the next one.
// #queue Overlay
// #property _MainTex texture black
// #property _ToTexture texture black
// #property progress float 0
// #property ratio float 1

// #vertex
in vec3 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}

// #fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform sampler2D _ToTexture;
uniform float progress;
out vec4 fragColor;
float Noise(vec2 p) {
    return fract(sin(dot(floor(p), vec2(12.9898, 78.233))) * 43758.5453);
}
void main() {
    float n = Noise(v_uv * 256.0);
    vec3 from = texture(_MainTex, v_uv).rgb;
    vec3 to = texture(_ToTexture, v_uv).rgb;
    fragColor = vec4(n < progress ? to : from, 1.0);
}
