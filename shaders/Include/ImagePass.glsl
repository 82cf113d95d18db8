// The fragment work shared by the picture shaders of the 2D scene (Scene2D/Image and the shaders of the
// node kinds built on it): ImagePass takes the sampled picture colour and returns what the material's
// pass writes: picture x renderer colour x material colour, optionally desaturated, shaped for the blend
// state of the pass's BLEND_* keyword (Scene2D/Image.glsl lists what each keyword writes). Declares
// v_color, _Color and _Saturation; the includer declares the rest.
in vec4 v_color;
uniform vec4 _Color;
uniform float _Saturation;

vec3 Halves(vec3 s, vec3 low, vec3 high) { return mix(low, high, step(vec3(0.5), s)); }

vec4 ImagePass(vec4 t) {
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
    return vec4(mix(vec3(1.0), s, a), 1.0);
#elif defined(BLEND_MULTIPLY)
    return vec4(s * a, a);
#elif defined(BLEND_COLOR_BURN)
    return vec4((1.0 - 1.0 / max(s, vec3(1.0 / 1024.0))) * a, 0.0);
#elif defined(BLEND_LINEAR_BURN)
    return vec4((s - 1.0) * a, 0.0);
#elif defined(BLEND_LIGHTEN)
    return vec4(s * a, a);
#elif defined(BLEND_COLOR_DODGE)
    return vec4(mix(vec3(1.0), 1.0 / max(1.0 - s, vec3(1.0 / 1024.0)), a), 1.0);
#elif defined(BLEND_OVERLAY)
    return vec4(clamp(2.0 * s - 0.5, 0.0, 1.0), 1.0);
#elif defined(BLEND_SOFT_LIGHT)
    return vec4(s, 1.0);
#elif defined(BLEND_OVERLAY2) || defined(BLEND_SOFT_LIGHT2)
    return vec4(1.0);
#elif defined(BLEND_HARD_LIGHT) || defined(BLEND_LINEAR_LIGHT)
    return vec4(Halves(s, vec3(0.0), (2.0 * s - 1.0) * a), 0.0);
#elif defined(BLEND_HARD_LIGHT2) || defined(BLEND_VIVID_LIGHT)
    return vec4(Halves(s, mix(vec3(1.0), 2.0 * s, a), vec3(1.0)), 1.0);
#elif defined(BLEND_VIVID_LIGHT2)
    return vec4(Halves(s, vec3(0.0), (2.0 * s - 1.0) * a), 0.0);
#elif defined(BLEND_LINEAR_LIGHT2)
    return vec4(Halves(s, (1.0 - 2.0 * s) * a, vec3(0.0)), 0.0);
#else
    return vec4(s, a);
#endif
}
