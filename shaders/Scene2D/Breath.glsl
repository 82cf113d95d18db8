// Breathing pictures of the 2D scene (breath nodes): each channel of the height map "_HeightTex" says how
// strongly the picture moves there with one of four offsets (texture widths and heights), which the node
// swings with sine waves: red with "_OffsetRG".xy, green with "_OffsetRG".zw, blue with "_OffsetBA".xy,
// alpha with "_OffsetBA".zw. A texel moves by the sum, so a chest drawn with red in the height map rises
// and falls with the first wave. The colour, saturation and blend passes are those of Scene2D/Image.
// #queue Transparent
// #blend [_SrcBlend] [_DstBlend]
// #blendop [_BlendOp]
// #property _Color color 1 1 1 1
// #property _MainTex texture white
// #property _HeightTex texture black
// #property _Saturation float 1
// #property _SrcBlend int 5
// #property _DstBlend int 10
// #property _BlendOp int 0
// #property _OffsetRG vector 0 0 0 0
// #property _OffsetBA vector 0 0 0 0

// #vertex
// #include Include/SpriteVertex

// #fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform sampler2D _HeightTex;
uniform vec4 _OffsetRG;
uniform vec4 _OffsetBA;
out vec4 fragColor;
// #include Include/ImagePass

void main() {
    vec4 h = texture(_HeightTex, v_uv);
    vec2 shift = h.r * _OffsetRG.xy + h.g * _OffsetRG.zw + h.b * _OffsetBA.xy + h.a * _OffsetBA.zw;
    fragColor = ImagePass(texture(_MainTex, v_uv - shift));
}
