// Library transition: the previous scene zooms towards the centre while the next one shows through.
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
void main() {
    vec2 zoomed = 0.5 + (v_uv - 0.5) * (1.0 - 0.6 * progress);
    vec4 from = texture(_MainTex, zoomed);
    vec4 to = texture(_ToTexture, v_uv);
    fragColor = vec4(mix(from.rgb, to.rgb, smoothstep(0.2, 1.0, progress)), 1.0);
}
