#pragma once
#include <memory>

namespace narravel::platform {

// Base of every polymorphic stored record. The record serializer finds a value's stored type from its
// dynamic type and builds unknown-at-compile-time types through factories returning this base.
struct Record {
    virtual ~Record() = default;
};

using RecordPtr = std::shared_ptr<Record>;

} // namespace narravel::platform
