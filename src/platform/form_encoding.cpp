/*
 * Percent-encodes raw bytes one at a time and joins form fields into a body. No character-set
 * conversion happens at any step.
 */
#include "platform/form_encoding.h"

namespace zq {

std::string urlEncodeBytes(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    // The cast to unsigned char keeps bytes above 0x7F from going negative when indexing the
    // hexadecimal table.
    const auto b = static_cast<unsigned char>(ch);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                            b == '.' || b == '_' || b == '~';
    if (unreserved) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      // Byte 0xD6 becomes "%D6", and a space becomes "%20", never "+".
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    }
  }
  return out;
}

std::string encodeFormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body.push_back('&');
    body += urlEncodeBytes(name);
    body.push_back('=');
    body += urlEncodeBytes(value);
  }
  return body;
}

}  // namespace zq
