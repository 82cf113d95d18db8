// UI graphics (images, raw images): the texture times the vertex colour (the graphic's colour and its
// canvas-group alpha) times the material colour, straight alpha blending, drawn with the transparent
// queue like text so that a canvas keeps its hierarchy order. The same program as the scene's pictures,
// under the name UI materials look up.
// #include Sprites/Default
