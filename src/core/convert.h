#pragma once
// Conversions with the framework's behaviour: a text that is not a whole number
// raises ConvertError "'<text>' is not a valid integer value", which the event
// boundary shows in an error box.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zq {

class Dialogs;

class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// StrToInt: leading blanks are skipped, trailing ones are not allowed; optional
// sign, decimal digits or "$"/"0x" hexadecimal, 32-bit range.
std::int32_t strToInt(std::string_view text);
// StrToIntDef-like: the value, or `fallback` when the text is not a whole number.
std::int32_t strToIntDef(std::string_view text, std::int32_t fallback);
bool isInteger(std::string_view text);
// Trim: characters with codes up to 32 removed at both ends.
std::string trim(std::string_view text);

// The event boundary: runs a window event handler; an exception that escapes it
// is shown in an error box with its message and the program goes on.
void runHandler(Dialogs& dialogs, const std::function<void()>& handler);

}  // namespace zq
