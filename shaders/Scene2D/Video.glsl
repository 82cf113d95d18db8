// Video frames of the 2D scene (video nodes): the frame times the material colour, desaturated by
// "_Saturation" (1 keeps the colours, 0 is grey), blended as "_SrcBlend" / "_DstBlend" / "_BlendOp" say.
// SEPARATE_ALPHA: the frame carries its transparency in one half. "_AlphaOffset" = (scale x, scale y,
// offset x, offset y) in picture coordinates measured from the frame's top-left corner, as video frames are
// laid out: the colour is sampled at the picture point scaled by the first two, the transparency (the
// sample's red) that far again by the last two. (0.5, 1, 0.5, 0): colour left, transparency right;
// (1, 0.5, 0, 0.5): colour on top, transparency below. Each sample stays half a texel inside its own half,
// so filtering never mixes the colour and the transparency across the seam.
// #queue Transparent
// #blend [_SrcBlend] [_DstBlend]
// #blendop [_BlendOp]
// #property _Color color 1 1 1 1
// #property _MainTex texture white
// #property _Saturation float 1
// #property _AlphaOffset vector 0.5 1 0.5 0
// #property _SrcBlend int 5
// #property _DstBlend int 10
// #property _BlendOp int 0

// #vertex
// #include Include/UvVertex

// #fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Saturation;
uniform vec4 _AlphaOffset;
out vec4 fragColor;

void main() {
#ifdef SEPARATE_ALPHA
    vec2 picture = vec2(v_uv.x, 1.0 - v_uv.y);
    vec2 inset = 0.5 / vec2(textureSize(_MainTex, 0));
    vec2 colourPoint = clamp(picture * _AlphaOffset.xy, inset, _AlphaOffset.xy - inset);
    vec2 alphaPoint = clamp(colourPoint + _AlphaOffset.zw, _AlphaOffset.zw + inset,
                            _AlphaOffset.zw + _AlphaOffset.xy - inset);
    vec4 t = vec4(texture(_MainTex, vec2(colourPoint.x, 1.0 - colourPoint.y)).rgb,
                  texture(_MainTex, vec2(alphaPoint.x, 1.0 - alphaPoint.y)).r);
#else
    vec4 t = texture(_MainTex, v_uv);
#endif
    float grey = dot(t.rgb, vec3(0.299, 0.587, 0.114));
    t.rgb = mix(vec3(grey), t.rgb, _Saturation);
    fragColor = clamp(t * _Color, 0.0, 1.0);
}
