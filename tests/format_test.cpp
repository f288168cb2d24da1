/*
 * Checks the formatter in two stages. The static assertions ask for a template's width during
 * compilation, so a wrong answer stops the build before a case can run. The cases then render
 * literal templates and compare the resulting view with a complete expected string, mostly
 * starting from one shared sample digest.
 */
#include "format/format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

using Digest = std::array<std::uint8_t, 32>;

// The compile-time check, asked directly: no width means the template is refused.
static_assert(format::rendered_width<Digest, Digest, bool, Digest>("%x\n%x\n%t\n%T\n") == 146);
static_assert(format::rendered_width<>("") == 0);
static_assert(!format::rendered_width<Digest>("%t"), "a truth directive refuses a digest");
static_assert(!format::rendered_width<bool>("%x"), "a hex directive refuses a bool");
static_assert(!format::rendered_width<bool>("%T"), "a bool has no type name here");
static_assert(!format::rendered_width<Digest>("%d"), "an unknown directive is refused");
static_assert(!format::rendered_width<Digest>("%"), "a lone % at the end is refused");
static_assert(!format::rendered_width<Digest, bool>("%x"), "an argument left over is refused");
static_assert(!format::rendered_width<Digest>("%x%x"), "a directive without an argument is refused");

// The array length appears in decimal, so lengths of one, two and three digits are covered.
static_assert(format::type_name<Digest>() == "[32]uint8");
static_assert(format::type_name<std::array<std::uint8_t, 1>>() == "[1]uint8");
static_assert(format::type_name<std::array<std::uint8_t, 100>>() == "[100]uint8");

// Bytes below 0x10, with a high digit above 9, and the two ends of the range, in known places.
constexpr Digest sample = {0x00, 0x05, 0x4b, 0xb4, 0x10, 0xff, 0x0a, 0xa0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0x01};

TEST(Format, HexIsTwoLowerCaseDigitsPerByteHighNibbleFirst) {
  const auto text = format::render("%x", sample);
  // The first eight bytes give 16 digits, the 23 zero bytes after them give 46, and the last byte
  // gives two, 64 in all.
  EXPECT_EQ(text.view(), "00054bb410ff0aa0" + std::string(46, '0') + "01");
}

TEST(Format, TruthValues) {
  EXPECT_EQ(format::render("%t", true).view(), "true");
  EXPECT_EQ(format::render("%t", false).view(), "false");
}

TEST(Format, TypeNameDependsOnlyOnTheType) {
  EXPECT_EQ(format::render("%T", sample).view(), "[32]uint8");
  EXPECT_EQ(format::render("%T", Digest{}).view(), "[32]uint8");
}

TEST(Format, LiteralTextAroundTheFieldsIsCopiedAsItStands) {
  EXPECT_EQ(format::render("").view(), "");
  EXPECT_EQ(format::render("plain\n").view(), "plain\n");
  EXPECT_EQ(format::render("<%t|%T>\n", true, Digest{}).view(), "<true|[32]uint8>\n");
}

TEST(Format, ReportTemplateTakesTheEntriesInOrder) {
  Digest other = sample;
  // The digests differ in their last byte alone, so swapped or repeated entries would show as a
  // wrong 01 or 02.
  other.back() = 0x02;
  const auto text = format::render("%x\n%x\n%t\n%T\n", sample, other, false, sample);
  const std::string sample_hex = "00054bb410ff0aa0" + std::string(46, '0');
  EXPECT_EQ(text.view(), sample_hex + "01\n" + sample_hex + "02\nfalse\n[32]uint8\n");
  // The sum is 64+1 for each digest, 5+1 for false and 9+1 for the type name, which equals the
  // width asserted at compile time.
  EXPECT_EQ(text.view().size(), 146U);
}

TEST(Format, RendersFromItsOwnCopies) {
  Digest digest = sample;
  const auto text = format::render("%x", digest);
  // Text that still referred to the digest would now begin with eeee.
  digest.fill(0xee);
  EXPECT_EQ(text.view().substr(0, 4), "0005");
}

}  // namespace
