// Compares the digest with OpenSSL's, an independent implementation, over every length that the
// padding and block loop treat differently and a few that span many blocks.

#include "sha256/sha256.hpp"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

sha256::Digest openssl_digest(std::span<const std::byte> message) {
  sha256::Digest digest{};
  std::vector<unsigned char> copy(message.size());
  std::transform(message.begin(), message.end(), copy.begin(),
                 [](std::byte b) { return std::to_integer<unsigned char>(b); });
  SHA256(copy.data(), copy.size(), digest.data());
  return digest;
}

TEST(Sha256AgainstOpenSsl, EveryLengthUpTo1024AndSomeLarger) {
  std::mt19937 generator(20261226);  // fixed seed: a failure repeats
  std::vector<std::byte> message(1 << 20);
  std::generate(message.begin(), message.end(), [&] { return std::byte{static_cast<std::uint8_t>(generator())}; });

  std::vector<std::size_t> lengths(1025);
  std::iota(lengths.begin(), lengths.end(), 0);
  lengths.insert(lengths.end(), {4095, 4096, 65'537, 1'000'003, message.size()});
  for (const std::size_t length : lengths) {
    SCOPED_TRACE(length);
    const auto prefix = std::span{message}.first(length);
    ASSERT_EQ(sha256::digest(prefix), openssl_digest(prefix));
  }
}

}  // namespace
