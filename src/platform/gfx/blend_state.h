#pragma once
// Blend state of a draw. Factor and operation numbers are the engine's own numbering, which scene
// content stores in material integer properties ("_SrcBlend", "_DstBlend", "_BlendOp").
#include <cstdint>

namespace narravel::platform {

enum class BlendFactor : uint8_t {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

enum class BlendOp : uint8_t { Add = 0, Subtract = 1, ReverseSubtract = 2, Min = 3, Max = 4 };

struct BlendState {
    bool enabled = false;
    BlendFactor srcColor = BlendFactor::One;
    BlendFactor dstColor = BlendFactor::Zero;
    BlendFactor srcAlpha = BlendFactor::One;
    BlendFactor dstAlpha = BlendFactor::Zero;
    BlendOp op = BlendOp::Add;
    BlendOp opAlpha = BlendOp::Add;
    constexpr bool operator==(const BlendState&) const = default;

    static constexpr BlendState Off() { return {}; }
    // Straight alpha: colour = src·a + dst·(1 − a); coverage accumulates so render textures keep alpha.
    static constexpr BlendState Alpha() {
        return {true, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendFactor::One,
                BlendFactor::OneMinusSrcAlpha};
    }
    static constexpr BlendState Premultiplied() {
        return {true, BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
    }
    static constexpr BlendState Additive() {
        return {true, BlendFactor::SrcAlpha, BlendFactor::One, BlendFactor::Zero, BlendFactor::One};
    }
    static constexpr BlendState Multiply() {
        return {true, BlendFactor::DstColor, BlendFactor::Zero, BlendFactor::Zero, BlendFactor::One};
    }
    static constexpr BlendState Screen() {
        return {true, BlendFactor::One, BlendFactor::OneMinusSrcColor, BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
    }
    // The same factors for colour and alpha, as content that names one pair expects.
    static constexpr BlendState Factors(BlendFactor src, BlendFactor dst, BlendOp op = BlendOp::Add) {
        return {true, src, dst, src, dst, op, op};
    }
};

} // namespace narravel::platform
