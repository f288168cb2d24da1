#include "sha256/sha256.hpp"

#include <algorithm>
#include <bit>

namespace sha256 {
namespace {

constexpr std::size_t block_size = 64;
constexpr std::size_t length_field_size = 8;

using Block = std::span<const std::byte, block_size>;
using State = std::array<std::uint32_t, 8>;

// FIPS 180-4, 4.2.2: the first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::array<std::uint32_t, 64> k = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// FIPS 180-4, 5.3.3: the first 32 bits of the fractional parts of the square roots of the first 8 primes.
constexpr State initial_hash_value = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// FIPS 180-4, 4.1.2.
constexpr std::uint32_t ch(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) ^ (~x & z); }
constexpr std::uint32_t maj(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) ^ (x & z) ^ (y & z); }
constexpr std::uint32_t big_sigma0(std::uint32_t x) { return std::rotr(x, 2) ^ std::rotr(x, 13) ^ std::rotr(x, 22); }
constexpr std::uint32_t big_sigma1(std::uint32_t x) { return std::rotr(x, 6) ^ std::rotr(x, 11) ^ std::rotr(x, 25); }
constexpr std::uint32_t small_sigma0(std::uint32_t x) { return std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3); }
constexpr std::uint32_t small_sigma1(std::uint32_t x) { return std::rotr(x, 17) ^ std::rotr(x, 19) ^ (x >> 10); }

constexpr std::uint32_t load_big_endian(std::span<const std::byte, 4> bytes) {
  return std::to_integer<std::uint32_t>(bytes[0]) << 24 | std::to_integer<std::uint32_t>(bytes[1]) << 16 |
         std::to_integer<std::uint32_t>(bytes[2]) << 8 | std::to_integer<std::uint32_t>(bytes[3]);
}

// FIPS 180-4, 6.2.2.
void compress(State& hash, Block block) {
  std::array<std::uint32_t, 64> w{};
  for (std::size_t t = 0; t < 16; ++t) {
    w[t] = load_big_endian(block.subspan(4 * t).first<4>());
  }
  for (std::size_t t = 16; t < 64; ++t) {
    w[t] = small_sigma1(w[t - 2]) + w[t - 7] + small_sigma0(w[t - 15]) + w[t - 16];
  }

  auto [a, b, c, d, e, f, g, h] = hash;
  for (std::size_t t = 0; t < 64; ++t) {
    const std::uint32_t t1 = h + big_sigma1(e) + ch(e, f, g) + k[t] + w[t];
    const std::uint32_t t2 = big_sigma0(a) + maj(a, b, c);
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }

  hash[0] += a;
  hash[1] += b;
  hash[2] += c;
  hash[3] += d;
  hash[4] += e;
  hash[5] += f;
  hash[6] += g;
  hash[7] += h;
}

}  // namespace

Digest digest(std::span<const std::byte> message) {
  State hash = initial_hash_value;

  const std::size_t whole_blocks = message.size() / block_size;
  for (std::size_t i = 0; i < whole_blocks; ++i) {
    compress(hash, message.subspan(i * block_size).first<block_size>());
  }

  // FIPS 180-4, 5.1.1: a one bit, zeros, then the message length in bits as a 64-bit big-endian number.
  // The count is widened before it is multiplied, so that it stays whole where size_t has 32 bits.
  const std::span<const std::byte> tail = message.subspan(whole_blocks * block_size);
  const std::uint64_t bit_length = std::uint64_t{message.size()} * 8;
  std::array<std::byte, 2 * block_size> padded{};
  std::copy(tail.begin(), tail.end(), padded.begin());
  padded[tail.size()] = std::byte{0x80};
  const std::size_t padded_size = tail.size() + 1 + length_field_size <= block_size ? block_size : 2 * block_size;
  for (std::size_t i = 0; i < length_field_size; ++i) {
    padded[padded_size - 1 - i] = std::byte{static_cast<std::uint8_t>(bit_length >> (8 * i))};
  }
  for (std::size_t offset = 0; offset < padded_size; offset += block_size) {
    compress(hash, std::span{padded}.subspan(offset).first<block_size>());
  }

  Digest result{};
  for (std::size_t i = 0; i < hash.size(); ++i) {
    result[4 * i] = static_cast<std::uint8_t>(hash[i] >> 24);
    result[4 * i + 1] = static_cast<std::uint8_t>(hash[i] >> 16);
    result[4 * i + 2] = static_cast<std::uint8_t>(hash[i] >> 8);
    result[4 * i + 3] = static_cast<std::uint8_t>(hash[i]);
  }
  return result;
}

}  // namespace sha256
