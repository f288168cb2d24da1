#include "sha256/sha256.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "hex.hpp"

namespace {

std::string digest_hex(std::span<const std::byte> message) { return hex(sha256::digest(message)); }

std::string digest_hex(std::string_view message) { return digest_hex(std::as_bytes(std::span{message})); }

struct KnownAnswer {
  std::string name;
  std::string message;
  std::string_view expected;
};

// The FIPS 180-4 examples, the two one-byte texts of the report, and the lengths around each place
// where the padding needs a second block or fills one exactly.
TEST(Sha256, KnownAnswers) {
  const std::vector<KnownAnswer> cases = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"two-block example", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"one million a", std::string(1'000'000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"a", "a", "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb"},
      {"A", "A", "559aead08264d5795d3909718cdd05abd49572e84fe55590eef31a88a08fdffd"},
      {"55 bytes", std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {"56 bytes", std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {"63 bytes", std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {"64 bytes", std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {"119 bytes", std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {"120 bytes", std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
  };
  for (const KnownAnswer& known : cases) {
    SCOPED_TRACE(known.name);
    EXPECT_EQ(digest_hex(known.message), known.expected);
  }
}

// 2^29 bytes are 2^32 bits: a bit count kept in 32 bits, as size_t is on 32-bit Windows, would
// wrap to zero here.
TEST(Sha256, BitCountBeyondThirtyTwoBits) {
  const std::vector<std::byte> zeros(std::size_t{1} << 29);
  EXPECT_EQ(digest_hex(zeros), "9acca8e8c22201155389f65abbf6bc9723edc7384ead80503839f49dcc56d767");
}

TEST(Sha256, ReadsOnlyTheBytesOfItsSpan) {
  const std::string_view text = "ab";
  EXPECT_EQ(digest_hex(text.substr(0, 1)), digest_hex("a"));
  EXPECT_EQ(digest_hex(text.substr(1, 0)), digest_hex(""));
}

}  // namespace
