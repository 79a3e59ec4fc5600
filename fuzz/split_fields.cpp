// splitFields with every separator the replies are cut at, and with any other.
#include "fuzz_check.h"
#include "service/text_functions.h"

namespace {

constexpr const char* kSeparators[] = {"|", "-", ",", "(", ")", "&", "="};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zq::fuzz::FuzzInput in(data, size);
  const std::uint8_t pick = in.byte();
  std::string separator = pick < 7 * 32 ? kSeparators[pick % 7] : in.text();
  const std::string text = in.rest();

  const auto five = zq::splitFields(text, separator);
  const auto ten = zq::splitFields(text, separator, 10);
  FUZZ_CHECK(five.size() == 5 && ten.size() == 10);
  for (std::size_t i = 0; i < 5; ++i) FUZZ_CHECK(five[i] == ten[i]);
  FUZZ_CHECK(zq::splitFields(text, separator, 0).empty());
  FUZZ_CHECK(zq::splitFields(text, separator, -3).empty());

  if (separator.empty() || text.find(separator) == std::string::npos) {
    FUZZ_CHECK(ten[0] == text);
    return 0;
  }
  // Every slot is a piece of the text without the separator in it, only the
  // last piece may be empty, and the kept pieces appear in order.
  std::size_t from = 0;
  bool emptySeen = false;
  for (const auto& slot : ten) {
    FUZZ_CHECK(slot.find(separator) == std::string::npos);
    if (slot.empty()) {
      emptySeen = true;
      continue;
    }
    FUZZ_CHECK(!emptySeen);
    auto at = text.find(slot, from);
    FUZZ_CHECK(at != std::string::npos);
    from = at + slot.size();
  }
  return 0;
}
