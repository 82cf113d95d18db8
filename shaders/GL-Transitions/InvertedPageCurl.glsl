// Library transition: the previous scene folds away along a diagonal from the bottom-right corner; the
// fold shows a shaded strip and the next scene lies behind it.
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
    // Distance along the fold's travel: 0 at the bottom-right corner, 1 at the top-left.
    float along = ((1.0 - v_uv.x) + v_uv.y) * 0.5;
    float fold = progress * 1.15;
    float band = 0.12;
    if (along < fold - band) {
        fragColor = vec4(texture(_ToTexture, v_uv).rgb, 1.0);
    } else if (along < fold) {
        // The back of the page: the mirrored previous scene, darker towards the crease.
        float t = (fold - along) / band;
        vec2 mirrored = v_uv + vec2(t * band, -t * band);
        vec3 back = texture(_MainTex, clamp(mirrored, 0.0, 1.0)).rgb * (0.55 + 0.35 * t);
        fragColor = vec4(back, 1.0);
    } else {
        float shade = 1.0 - 0.25 * smoothstep(0.0, 0.1, 0.1 - (along - fold));
        fragColor = vec4(texture(_MainTex, v_uv).rgb * shade, 1.0);
    }
}
