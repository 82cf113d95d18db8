// Skeleton meshes (Spine and DragonBones characters): the page texture tinted by the vertex colour and the
// material colour (the layer tint), optionally desaturated. The mesh builder sets the
// blend state per sub-mesh on its copy of the material.
//
// TWO_COLOR_TINT: the mesh carries a second vertex colour, the dark colour of two-colour tint: the texture's
// dark parts take the dark colour and its light parts the light (vertex) colour. Its alpha says how the page
// is stored: 1 premultiplied (rgb = (t.a - t.rgb) * dark + t.rgb * light), 0 straight
// (rgb = (1 - t.rgb) * dark + t.rgb * light). A black dark colour gives the plain tint.
// #queue Transparent
// #blend SrcAlpha OneMinusSrcAlpha, One OneMinusSrcAlpha
// #property _Color color 1 1 1 1
// #property _Saturation float 1
// #property _MainTex texture white

// #vertex
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
#ifdef TWO_COLOR_TINT
in vec4 a_color2;
out vec4 v_color2;
#endif
uniform mat4 u_MVP;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
#ifdef TWO_COLOR_TINT
    v_color2 = a_color2;
#endif
    gl_Position = u_MVP * vec4(a_position, 1.0);
}

// #fragment
in vec2 v_uv;
in vec4 v_color;
#ifdef TWO_COLOR_TINT
in vec4 v_color2;
#endif
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Saturation;
out vec4 fragColor;
void main() {
    vec4 t = texture(_MainTex, v_uv);
#ifdef TWO_COLOR_TINT
    float full = mix(1.0, t.a, v_color2.a);
    vec4 c = vec4((full - t.rgb) * v_color2.rgb + t.rgb * v_color.rgb, t.a * v_color.a);
#else
    vec4 c = t * v_color;
#endif
#ifdef SATURATION
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = mix(vec3(grey), c.rgb, _Saturation);
#endif
    fragColor = c * _Color;
}
