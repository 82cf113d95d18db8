#pragma once
// The shader sources compiled into the binary (generated from shaders/ at build time).
#include <cstddef>

namespace narravel::platform::detail {

struct EmbeddedShader {
    const char* name;
    const char* source;
};

extern const EmbeddedShader kEmbeddedShaders[];
extern const size_t kEmbeddedShaderCount;

} // namespace narravel::platform::detail
