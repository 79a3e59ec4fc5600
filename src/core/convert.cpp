/*
 * Converts text to 32-bit integers through one parser, with throwing, defaulting and testing
 * wrappers around it. The parser reads decimal, or hex with a '$' or 0x prefix. The file also
 * trims blanks and control characters, and runs a handler that turns any exception into an error
 * box.
 */
#include "core/convert.h"

#include <limits>

#include "core/dialogs.h"

namespace zq {
namespace {

bool parseInt(std::string_view t, std::int32_t& out) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;  // leading blanks are skipped, as Val does
  // Empty text, or text of blanks alone, is not a number.
  if (i >= t.size()) return false;
  bool neg = false;
  if (t[i] == '-' || t[i] == '+') {
    neg = t[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix with no digits after it fails, as in "-" or "0x".
  if (i >= t.size()) return false;
  std::int64_t v = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    // Stops as soon as the value passes 2^32, so later digits cannot overflow v.
    if (v > (std::int64_t(1) << 32)) return false;
  }
  if (neg) v = -v;
  // Decimal text must fit a signed 32-bit value, so "2147483648" fails.
  if (base == 10 && (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())) return false;
  if (base == 16) {
    if (v > 0xFFFFFFFFLL || v < -0xFFFFFFFFLL) return false;
    // Hex takes any 32-bit pattern and keeps its bits, so "$FFFFFFFF" gives -1.
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }
  out = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace

std::int32_t strToInt(std::string_view text) {
  std::int32_t v = 0;
  if (!parseInt(text, v)) throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
  return v;
}

std::int32_t strToIntDef(std::string_view text, std::int32_t fallback) {
  std::int32_t v = 0;
  return parseInt(text, v) ? v : fallback;
}

bool isInteger(std::string_view text) {
  std::int32_t v = 0;
  return parseInt(text, v);
}

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return std::string(s.substr(b, e - b));
}

void runHandler(Dialogs& dialogs, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    // The exception's own message is shown; anything that is not a std::exception gets a fixed
    // text instead.
    dialogs.error(e.what());
  } catch (...) {
    dialogs.error("Unknown error");
  }
}

}  // namespace zq
