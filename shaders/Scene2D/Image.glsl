// Pictures of the 2D scene (image nodes): texture x renderer colour x material colour, optionally
// desaturated, written for the blend state the material's "_SrcBlend" / "_DstBlend" / "_BlendOp" select.
// One BLEND_* keyword (or none) says which blend mode the material is a pass of; each pass writes what its
// blend equation needs:
//   none            straight colour and alpha (Normal: SrcAlpha OneMinusSrcAlpha; Linear dodge: SrcAlpha One)
//   DARKEN          mix(1, s, a), blended with Min; alpha 1 so Min keeps the target's coverage
//   MULTIPLY        s * a (premultiplied): Multiply (DstColor OneMinusSrcAlpha) and Screen
//                   (One OneMinusSrcColor) share it
//   COLOR_BURN      (1 - 1/s) a with One OneMinusSrcColor: D + (1 - D)(1 - 1/s) = 1 - (1 - D)/s
//   LINEAR_BURN     (s - 1) a with One One: D + s - 1
//   LIGHTEN         s * a, blended with Max
//   COLOR_DODGE     mix(1, 1/(1 - s), a) with DstColor Zero: D / (1 - s)
//   The three lines above write values outside 0..1 (below 0 for the burns, above 1 for the dodge): exact
//   on a target that keeps such values; an 8-bit target clamps them first, so there the picture leaves
//   the target unchanged (these blend states cannot darken, respectively lighten, with outputs in 0..1).
//   Two-pass modes (first pass, then the "2" pass in front of it):
//   OVERLAY  / 2    D (D + 2s - 0.5), then x 1      (a shader cannot see D, so Overlay and Soft light are
//   SOFT_LIGHT / 2  D (D + s), then x 1              fitted: they agree with the modes at D = 0 and 0.5)
//   HARD_LIGHT / 2  D + (2s - 1) for s >= 0.5, then x 2s for s < 0.5 (exact below 0.5, the upper half
//                   as Linear light's)
//   VIVID_LIGHT / 2 D x 2s for s < 0.5, then screen with 2s - 1 for s >= 0.5 (burn and dodge at 2s need
//                   the target's colour; this is the nearest the two blend states allow)
//   LINEAR_LIGHT / 2 D + (2s - 1) for s >= 0.5, then minus (1 - 2s) for s < 0.5: D + 2s - 1
// The multiplying passes cannot leave the target unchanged where the picture is transparent, so fully
// transparent texels are discarded in every keyword pass. The other passes clamp their outputs to 0..1
// as 8-bit targets do, so what is exact above stays exact on every target.
// #queue Transparent
// #blend [_SrcBlend] [_DstBlend]
// #blendop [_BlendOp]
// #property _Color color 1 1 1 1
// #property _MainTex texture white
// #property _Saturation float 1
// #property _SrcBlend int 5
// #property _DstBlend int 10
// #property _BlendOp int 0

// #vertex
// #include Include/SpriteVertex

// #fragment
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Saturation;
out vec4 fragColor;

vec3 Halves(vec3 s, vec3 low, vec3 high) { return mix(low, high, step(vec3(0.5), s)); }

void main() {
    vec4 t = texture(_MainTex, v_uv);
#ifdef SATURATION
    float grey = dot(t.rgb, vec3(0.299, 0.587, 0.114));
    t.rgb = mix(vec3(grey), t.rgb, _Saturation);
#endif
    vec4 c = clamp(t * v_color * _Color, 0.0, 1.0);
    vec3 s = c.rgb;
    float a = c.a;
#if defined(BLEND_DARKEN) || defined(BLEND_MULTIPLY) || defined(BLEND_COLOR_BURN) || defined(BLEND_LINEAR_BURN) || \
    defined(BLEND_LIGHTEN) || defined(BLEND_COLOR_DODGE) || defined(BLEND_OVERLAY) || defined(BLEND_OVERLAY2) || \
    defined(BLEND_SOFT_LIGHT) || defined(BLEND_SOFT_LIGHT2) || defined(BLEND_HARD_LIGHT) || \
    defined(BLEND_HARD_LIGHT2) || defined(BLEND_VIVID_LIGHT) || defined(BLEND_VIVID_LIGHT2) || \
    defined(BLEND_LINEAR_LIGHT) || defined(BLEND_LINEAR_LIGHT2)
    if (a < 0.5 / 255.0) discard;
#endif
#if defined(BLEND_DARKEN)
    fragColor = vec4(mix(vec3(1.0), s, a), 1.0);
#elif defined(BLEND_MULTIPLY)
    fragColor = vec4(s * a, a);
#elif defined(BLEND_COLOR_BURN)
    fragColor = vec4((1.0 - 1.0 / max(s, vec3(1.0 / 1024.0))) * a, 0.0);
#elif defined(BLEND_LINEAR_BURN)
    fragColor = vec4((s - 1.0) * a, 0.0);
#elif defined(BLEND_LIGHTEN)
    fragColor = vec4(s * a, a);
#elif defined(BLEND_COLOR_DODGE)
    fragColor = vec4(mix(vec3(1.0), 1.0 / max(1.0 - s, vec3(1.0 / 1024.0)), a), 1.0);
#elif defined(BLEND_OVERLAY)
    fragColor = vec4(clamp(2.0 * s - 0.5, 0.0, 1.0), 1.0);
#elif defined(BLEND_SOFT_LIGHT)
    fragColor = vec4(s, 1.0);
#elif defined(BLEND_OVERLAY2) || defined(BLEND_SOFT_LIGHT2)
    fragColor = vec4(1.0);
#elif defined(BLEND_HARD_LIGHT) || defined(BLEND_LINEAR_LIGHT)
    fragColor = vec4(Halves(s, vec3(0.0), (2.0 * s - 1.0) * a), 0.0);
#elif defined(BLEND_HARD_LIGHT2) || defined(BLEND_VIVID_LIGHT)
    fragColor = vec4(Halves(s, mix(vec3(1.0), 2.0 * s, a), vec3(1.0)), 1.0);
#elif defined(BLEND_VIVID_LIGHT2)
    fragColor = vec4(Halves(s, vec3(0.0), (2.0 * s - 1.0) * a), 0.0);
#elif defined(BLEND_LINEAR_LIGHT2)
    fragColor = vec4(Halves(s, (1.0 - 2.0 * s) * a, vec3(0.0)), 0.0);
#else
    fragColor = vec4(s, a);
#endif
}
