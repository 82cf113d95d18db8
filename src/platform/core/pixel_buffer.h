#pragma once
// PixelBuffer: a byte vector whose resize leaves new bytes uninitialised, for picture buffers that a
// decoder overwrites in full right after sizing them (zero-filling 16 MiB first costs a few percent of a
// decode). Code that needs zeros asks for them (assign(n, 0)).
#include <cstdint>
#include <memory>
#include <vector>

namespace narravel::platform {

template <class T> class DefaultInitAllocator : public std::allocator<T> {
public:
    template <class U> struct rebind { using other = DefaultInitAllocator<U>; };
    using std::allocator<T>::allocator;
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

} // namespace narravel::platform
