/*
 * Tests the service's decoding helpers. It covers base64 decoding that tolerates missing padding
 * and characters outside the alphabet, the swap of the first two pieces of a given width, and the
 * line-address and credential decoders, which follow a deployment's width schedule. Fixed fixtures
 * check decoding against known results. Seeded random round trips under three schedules check that
 * each encoder is undone by its decoder. Random bytes check that decoding never fails.
 */
#include "service/scramble.h"

#include <gtest/gtest.h>

#include <random>

#include "service_fixtures.h"

namespace zq {
namespace {

// A remainder of two characters gives one byte and a remainder of three gives two, just as the
// padded forms do. A lone character carries only six bits, so it gives no byte at all.
TEST(Base64Decode, GroupsRemaindersAndPadding) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"QUJD", "ABC"},          // whole group, no padding: three characters
      {"QUJDREVG", "ABCDEF"},
      {"QQ==", "A"},
      {"QUI=", "AB"},
      {"QQ", "A"},              // remainder of two without padding
      {"QUI", "AB"},            // remainder of three without padding
      {"Q", ""},                // a lone character gives no byte
      {"=", ""},
      {"==", ""},
      {"QUJD===", "ABC"},       // only two "=" are dropped; the third is a lone remainder
      {"/w==", "\xff"},         // a byte becomes one char of that code
      {"AAAA", std::string(3, '\0')},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(base64Decode(in), out) << in;
}

// A character outside the alphabet decodes as if it were "A", whose value is zero. "中文" is six
// UTF-8 bytes, so it must decode exactly as six "A"s: one whole group plus a remainder of two.
TEST(Base64Decode, CharactersOutsideTheAlphabetReadAsZero) {
  EXPECT_EQ(base64Decode("@@@@"), std::string(3, '\0'));
  EXPECT_EQ(base64Decode("Q*JD"), base64Decode("QAJD"));
  EXPECT_EQ(base64Decode("中文"), base64Decode("AAAAAA"));  // six bytes outside the alphabet
}

// With "abcde" and w=3, the first piece is "abc" and the second is only "de", which gives "deabc".
// A text no longer than w, or a width of zero or less, is left unchanged. Each case also checks
// that segmentUnexchange undoes the swap, which matters most when the second piece is short.
TEST(SegmentExchange, SwapsTheFirstTwoPiecesOfWidthW) {
  const std::vector<std::tuple<std::string, int, std::string>> cases = {
      {"abcdefgh", 3, "defabcgh"},
      {"abcdef", 3, "defabc"},
      {"abcde", 3, "deabc"},  // shorter than 2w: a short second piece
      {"abc", 3, "abc"},
      {"ab", 3, "ab"},
      {"", 3, ""},
      {"abcdef", 0, "abcdef"},
      {"abcdef", -2, "abcdef"},
  };
  for (const auto& [in, w, out] : cases) {
    EXPECT_EQ(segmentExchange(in, w), out) << in << " w=" << w;
    EXPECT_EQ(segmentExchange(segmentUnexchange(out, w), w), out) << in << " w=" << w;
    EXPECT_EQ(segmentUnexchange(out, w), in) << in << " w=" << w;
  }
}

// Fixtures scrambled by an independent implementation with the demo schedule
// (line address widths 3,5,4; credential widths 2,6,3,5, two removed).
TEST(Decoders, DecodeTextsScrambledWithTheDemoSchedule) {
  DeploymentSettings d = demoDeployment();
  EXPECT_EQ(decodeLineAddress("xUVVTFhUR3BCZHBOVkVWNlRHcEZlQT09", d), "203.0.113.11");
  EXPECT_EQ(decodeLineAddress("1UWR1J5URzFXTlZaVnpGM1lrZFZkV0p0VmpBPQ==", d), "vpn.example.net");
  EXPECT_EQ(decodeCredential("Vmtkew2EQcfAl3UISflpS5zMwiHEFmHZI9FoA43JAbujQCZaIsCodVXADaUNipG3DAmtQ1FwKZoxXgggP7evdcYrLECTRQv7MtqcApUrXSr=", d),
            "vpnpass01");
}

std::string randomText(std::mt19937& random, bool anyByte) {
  static const std::string addressChars = "0123456789.abcdefghijklmnopqrstuvwxyz-";
  // Lengths run from 0 to 47. This draws empty texts as well as texts longer than most schedule
  // pieces.
  std::size_t length = random() % 48;
  std::string s;
  for (std::size_t i = 0; i < length; ++i)
    s.push_back(anyByte ? static_cast<char>(random() & 0xFF) : addressChars[random() % addressChars.size()]);
  return s;
}

TEST(Decoders, EncodersAreExactInversesOverManyValuesAndSchedules) {
  DeploymentSettings demo = demoDeployment();
  DeploymentSettings wide = demo;
  // "wide" uses widths beyond most drawn lengths, so pieces are often cut short or empty, and one
  // credential width is zero. "none" sets every width and the removed count to zero.
  wide.lineAddrWidths = {1, 17, 40};
  wide.credentialWidths = {9, 1, 30, 0};
  wide.credentialRemoved = 7;
  DeploymentSettings none = demo;
  none.lineAddrWidths = {0, 0, 0};
  none.credentialWidths = {0, 0, 0, 0};
  none.credentialRemoved = 0;

  // A fixed seed makes the drawn texts the same on every run, so a failing round trip can be
  // reproduced.
  std::mt19937 random(20205);
  for (const DeploymentSettings* d : {&demo, &wide, &none}) {
    for (int i = 0; i < 400; ++i) {
      std::string address = randomText(random, false);
      std::string password = randomText(random, true);
      std::string scrambled = encodeLineAddress(address, *d);
      ASSERT_EQ(decodeLineAddress(scrambled, *d), address);
      ASSERT_EQ(scrambled.find_first_of(",|;\r\n "), std::string::npos) << "must fit an INI list entry";
      // The credential encoder is given a freshly drawn number each time, and the round trip must
      // hold for any of them.
      ASSERT_EQ(decodeCredential(encodeCredential(password, *d, random()), *d), password);
    }
  }
}

TEST(Decoders, DamagedTextDecodesToSomethingWithoutFailing) {
  DeploymentSettings d = demoDeployment();
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    std::string junk = randomText(random, true);
    // The results are ignored on purpose. The loop only checks that arbitrary bytes neither throw
    // nor crash.
    decodeLineAddress(junk, d);
    decodeCredential(junk, d);
  }
  EXPECT_EQ(decodeLineAddress("", d), "");
  EXPECT_EQ(decodeCredential("", d), "");
  EXPECT_EQ(decodeCredential("x", d), "");  // shorter than the removed count
}

TEST(Decoders, WrongScheduleGivesADifferentAddress) {
  DeploymentSettings d = demoDeployment();
  DeploymentSettings other = d;
  other.lineAddrWidths = {4, 5, 3};
  // Only the order of the address widths changes here, and that alone must already change the
  // decoded address.
  EXPECT_NE(decodeLineAddress(encodeLineAddress("203.0.113.11", d), other), "203.0.113.11");
}

}  // namespace
}  // namespace zq
