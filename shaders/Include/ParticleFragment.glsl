// The fragment stage of the particle shaders: atlas texel x particle colour x effect tint (optionally
// desaturated), written premultiplied. The blend weight scales the written alpha: 1 blends normally, 0
// adds the particle's light to what lies behind it (blend One, OneMinusSrcAlpha).
in vec2 v_uv;
in vec4 v_color;
in float v_weight;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Saturation;
out vec4 fragColor;
void main() {
    vec4 t = texture(_MainTex, v_uv);
#ifdef SATURATION
    float grey = dot(t.rgb, vec3(0.299, 0.587, 0.114));
    t.rgb = mix(vec3(grey), t.rgb, _Saturation);
#endif
    vec4 c = clamp(t * clamp(v_color, 0.0, 1.0) * _Color, 0.0, 1.0);
    fragColor = vec4(c.rgb * c.a, c.a * clamp(v_weight, 0.0, 1.0));
}
