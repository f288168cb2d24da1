#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sha256 {

// The words H0 to H7 of the final hash value, each most significant byte first.
using Digest = std::array<std::uint8_t, 32>;

// One call over the whole message; keeps no state between calls.
Digest digest(std::span<const std::byte> message);

}  // namespace sha256
