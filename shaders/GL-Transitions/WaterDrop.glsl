// Library transition: a ripple spreads from the centre, carrying the next scene in behind its front.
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
uniform float ratio;
out vec4 fragColor;
void main() {
    vec2 d = v_uv - 0.5;
    d.x *= ratio;
    float dist = length(d);
    float front = progress * 1.2;
    vec2 uv = v_uv;
    if (dist < front) {
        float wave = sin(dist * 40.0 - progress * 30.0) * 0.02 * (1.0 - progress);
        uv += normalize(d + 1e-5) * wave;
    }
    vec3 from = texture(_MainTex, uv).rgb;
    vec3 to = texture(_ToTexture, uv).rgb;
    float inside = 1.0 - smoothstep(front - 0.08, front, dist);
    fragColor = vec4(mix(from, to, inside * progress + (1.0 - inside) * progress * progress), 1.0);
}
