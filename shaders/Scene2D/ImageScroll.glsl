// Scrolling pictures of the 2D scene (image scroll nodes): the picture repeats across the rectangle,
// moved by "_Offset" (texture widths and heights, wrapping at 1), shown at "_Scale" times its size and
// narrowed towards one edge by "_Perspective":
//   x, z  width of the picture's rows at the bottom (x) and the top (z) edge, 1 = no change
//   y, w  height of the picture's columns at the left (y) and the right (w) edge
// A narrower row holds more of the repeating picture, as a floor or a sky seen at an angle does. The
// colour, saturation and blend passes are those of Scene2D/Image.
// #queue Transparent
// #blend [_SrcBlend] [_DstBlend]
// #blendop [_BlendOp]
// #property _Color color 1 1 1 1
// #property _MainTex texture white
// #property _Saturation float 1
// #property _SrcBlend int 5
// #property _DstBlend int 10
// #property _BlendOp int 0
// #property _Offset vector 0 0 0 0
// #property _Perspective vector 1 1 1 1
// #property _Scale vector 1 1 0 0

// #vertex
// #include Include/SpriteVertex

// #fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Offset;
uniform vec4 _Perspective;
uniform vec4 _Scale;
out vec4 fragColor;
// #include Include/ImagePass

vec2 ScrolledUV(vec2 uv) {
    float rowWidth = max(mix(_Perspective.x, _Perspective.z, uv.y), 0.001);
    float columnHeight = max(mix(_Perspective.y, _Perspective.w, uv.x), 0.001);
    vec2 p = vec2(0.5 + (uv.x - 0.5) / rowWidth, 0.5 + (uv.y - 0.5) / columnHeight);
    return fract(p / _Scale.xy + _Offset.xy);
}

void main() { fragColor = ImagePass(texture(_MainTex, ScrolledUV(v_uv))); }
