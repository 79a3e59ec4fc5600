// Whole numbers read the way the settings and the window's boxes expect.
#include "core/convert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zq {
namespace {

// One input text and the number that all three readers should agree on; nullopt means every reader
// must refuse it.
struct NumberCase {
  std::string text;
  std::optional<std::int32_t> value;  // nullopt: not a whole number
};

TEST(Convert, WholeNumbersAcceptedAndRefused) {
  // Leading blanks are accepted but trailing ones are not. '$' and '0x' prefixes read hexadecimal,
  // and 0xFFFFFFFF wraps to -1. Decimal 2147483648 is refused as out of range.
  const NumberCase cases[] = {
      {"180", 180},         {"  20", 20},          {"20 ", std::nullopt}, {"", std::nullopt},
      {"   ", std::nullopt}, {"-5", -5},           {"+7", 7},             {"$1F", 31},
      {"0x10", 16},         {"0xFFFFFFFF", -1},    {"2147483647", 2147483647},
      {"2147483648", std::nullopt},                {"12a", std::nullopt}, {"0x", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(isInteger(c.text), c.value.has_value());
    EXPECT_EQ(strToIntDef(c.text, -99), c.value.value_or(-99));
    if (c.value) EXPECT_EQ(strToInt(c.text), *c.value);
    else EXPECT_THROW(
        {
          try {
            strToInt(c.text);
          } catch (const ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + c.text + "' is not a valid integer value");
            // Rethrown so that EXPECT_THROW still sees a ConvertError after the message has been
            // checked.
            throw;
          }
        },
        ConvertError);
  }
}

TEST(Convert, TrimTakesControlCharactersAndBlanksFromBothEnds) {
  EXPECT_EQ(trim("\t 8.8.8.8 \r\n"), "8.8.8.8");
  EXPECT_EQ(trim(" a b "), "a b");
  // Byte 0x01 and the space both count as trimmable, so a text made only of such characters trims
  // to empty.
  EXPECT_EQ(trim("\x01\x20"), "");
}

}  // namespace
}  // namespace zq
