#include "sha256/sha256.hpp"

#include <bit>
#include <utility>

namespace sha256 {
namespace {

constexpr std::size_t block_size = 64;
constexpr std::size_t words_per_block = 16;
constexpr std::size_t rounds = 64;

using State = std::array<std::uint32_t, 8>;
// A message block as FIPS 180-4, 5.2.1, parses it: sixteen 32-bit words, each most significant byte first.
using BlockWords = std::array<std::uint32_t, words_per_block>;

// FIPS 180-4, 4.2.2: the first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::array<std::uint32_t, rounds> k = {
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
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// FIPS 180-4, 4.1.2, each in a form that gives the same value in fewer operations, as the rounds run
// these more than anything else. In the standard's own terms:
//   ch(x, y, z)     = (x & y) ^ (~x & z)             maj(x, y, z)    = (x & y) ^ (x & z) ^ (y & z)
//   big_sigma0(x)   = rotr 2 ^ rotr 13 ^ rotr 22     big_sigma1(x)   = rotr 6 ^ rotr 11 ^ rotr 25
//   small_sigma0(x) = rotr 7 ^ rotr 18 ^ shr 3       small_sigma1(x) = rotr 17 ^ rotr 19 ^ shr 10
constexpr std::uint32_t ch(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
constexpr std::uint32_t maj(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ ((x ^ y) & (y ^ z)); }
constexpr std::uint32_t big_sigma0(std::uint32_t x) { return std::rotr(std::rotr(std::rotr(x, 9) ^ x, 11) ^ x, 2); }
constexpr std::uint32_t big_sigma1(std::uint32_t x) { return std::rotr(std::rotr(std::rotr(x, 14) ^ x, 5) ^ x, 6); }
constexpr std::uint32_t small_sigma0(std::uint32_t x) { return std::rotr(std::rotr(x, 11) ^ x, 7) ^ (x >> 3); }
constexpr std::uint32_t small_sigma1(std::uint32_t x) { return std::rotr(std::rotr(x, 2) ^ x, 17) ^ (x >> 10); }

constexpr BlockWords parse(std::span<const std::byte, block_size> block) {
  BlockWords words{};
  for (std::size_t i = 0; i < words_per_block; ++i) {
    const auto byte = [&](std::size_t j) { return std::to_integer<std::uint32_t>(block[4 * i + j]); };
    words[i] = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
  }
  return words;
}

// FIPS 180-4, 6.2.2, steps 1 and 3, for one t. Each round is an instance of its own, so that its
// constant and its places in the message schedule are fixed when it is compiled and the 64 rounds run
// straight through. The schedule is a rolling window of sixteen words: W(t) takes the place of
// W(t-16), the one word that no later round reads.
template <std::size_t t>
constexpr State round(State working_variables, BlockWords& w) {
  if constexpr (t >= words_per_block) {
    w[t % 16] += small_sigma1(w[(t - 2) % 16]) + w[(t - 7) % 16] + small_sigma0(w[(t - 15) % 16]);
  }
  auto& [a, b, c, d, e, f, g, h] = working_variables;
  const std::uint32_t t1 = h + big_sigma1(e) + ch(e, f, g) + k[t] + w[t % 16];
  const std::uint32_t t2 = big_sigma0(a) + maj(a, b, c);
  h = g;
  g = f;
  f = e;
  e = d + t1;
  d = c;
  c = b;
  b = a;
  a = t1 + t2;
  return working_variables;
}

// FIPS 180-4, 6.2.2, over one block; `w` starts as its sixteen words.
template <std::size_t... t>
void compress(State& hash, BlockWords w, std::index_sequence<t...> /*rounds*/) {
  State working_variables = hash;
  ((working_variables = round<t>(working_variables, w)), ...);
  for (std::size_t i = 0; i < hash.size(); ++i) hash[i] += working_variables[i];
}

void compress(State& hash, const BlockWords& block) { compress(hash, block, std::make_index_sequence<rounds>{}); }

}  // namespace

Digest digest(std::span<const std::byte> message) {
  State hash = initial_hash_value;

  const std::size_t whole_blocks = message.size() / block_size;
  for (std::size_t i = 0; i < whole_blocks; ++i) {
    compress(hash, parse(message.subspan(i * block_size).first<block_size>()));
  }

  // FIPS 180-4, 5.1.1: the rest of the message, a one bit, zeros, then the message length in bits as a
  // 64-bit number, put straight into the words of the last one or two blocks. The count is widened
  // before it is multiplied, so that it stays whole where size_t has 32 bits.
  const std::span<const std::byte> tail = message.subspan(whole_blocks * block_size);
  std::array<BlockWords, 2> last_blocks{};
  const auto put_byte = [&last_blocks](std::size_t position, std::uint32_t byte) {
    last_blocks[position / block_size][position % block_size / 4] |= byte << (24 - 8 * (position % 4));
  };
  for (std::size_t i = 0; i < tail.size(); ++i) put_byte(i, std::to_integer<std::uint32_t>(tail[i]));
  put_byte(tail.size(), 0x80);
  constexpr std::size_t length_field_size = 8;
  const std::size_t last_block_count = tail.size() + 1 + length_field_size <= block_size ? 1 : 2;
  const std::uint64_t bit_length = std::uint64_t{message.size()} * 8;
  last_blocks[last_block_count - 1][14] = static_cast<std::uint32_t>(bit_length >> 32);
  last_blocks[last_block_count - 1][15] = static_cast<std::uint32_t>(bit_length);
  for (std::size_t i = 0; i < last_block_count; ++i) compress(hash, last_blocks[i]);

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
