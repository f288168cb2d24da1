#pragma once

// Lower-case hexadecimal, written apart from the formatter so that tests of other facilities don't
// lean on it.

#include <cstdint>
#include <span>
#include <string>

inline std::string hex(std::span<const std::uint8_t> bytes) {
  constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    text += digits[byte / 16];
    text += digits[byte % 16];
  }
  return text;
}
