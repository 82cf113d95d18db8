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
uniform sampler2D _MainTex;
out vec4 fragColor;
// #include Include/ImagePass

void main() { fragColor = ImagePass(texture(_MainTex, v_uv)); }
