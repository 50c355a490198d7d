// Two's-complement 32-bit arithmetic. The saver's integer arithmetic wraps at 32 bits,
// which plain signed C++ arithmetic does not promise; every such operation goes through here.
#pragma once

#include <cstdint>

namespace sim {

constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapNeg(std::int32_t a) {
    return WrapSub(0, a);
}

// |a|, where the most negative value stays itself as in 32-bit hardware.
constexpr std::int32_t WrapAbs(std::int32_t a) {
    return a < 0 ? WrapNeg(a) : a;
}

// Signed division truncating toward zero; the one quotient that overflows wraps.
constexpr std::int32_t WrapDiv(std::int32_t a, std::int32_t b) {
    return (b == -1) ? WrapNeg(a) : a / b;
}

}  // namespace sim
