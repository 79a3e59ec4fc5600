/*
 * Two entry names count as one when equalIgnoringAsciiCase says they are equal.
 */
#include "platform/ras.h"

#include "platform/ascii_case.h"

namespace zq {

bool sameEntryName(const std::string& a, const std::string& b) { return equalIgnoringAsciiCase(a, b); }

}  // namespace zq
