/*
 * Turns HTML into plain text for an edit control in one left-to-right scan. Tags are dropped, with
 * a line break where endsBlock names a block end, and script, style and head content is skipped up
 * to its end tag. Six entities are decoded and runs of white space become one space. The end is
 * trimmed and each newline becomes CR LF, so "<p>a &amp;\n b</p><br>c" gives "a & b\r\nc".
 */
#include "winui/page_text.h"

#include <algorithm>
#include <cctype>

namespace zq::winui {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // Goes through unsigned char so bytes above 127 reach std::tolower as valid non-negative values.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool endsBlock(const std::string& tag) {
  static const char* kBlocks[] = {"br", "/p", "p", "/div", "/li", "li", "/h1", "/h2", "/h3", "/h4", "/tr", "/title", "/ul"};
  for (const char* b : kBlocks)
    if (tag == b) return true;
  return false;
}

// Strips trailing spaces, then adds one newline unless the text is empty or already ends in one. A
// run of block ends therefore gives a single break, and the text never starts with one.
void appendBreak(std::string& out) {
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
}

}  // namespace

std::string pageText(std::string_view html) {
  std::string out;
  std::size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<') {
      const std::size_t close = html.find('>', i);
      if (close == std::string_view::npos) break;
      std::string tag = lower(html.substr(i + 1, close - i - 1));
      // The search starts after a leading slash so end tags keep it: "/p class=x" gives "/p", and
      // "br/" gives "br".
      const std::size_t nameEnd = tag.find_first_of(" \t\r\n/", tag[0] == '/' ? 1 : 0);
      std::string name = tag.substr(0, nameEnd);
      i = close + 1;
      if (name == "script" || name == "style" || name == "head") {
        // Skip to the matching end tag; a page without one shows nothing more.
        const std::string end = "</" + name;
        const std::size_t at = lower(html.substr(i)).find(end);
        if (at == std::string::npos) break;
        // i stops at the end tag itself, so the next pass reads it as an ordinary tag, which
        // endsBlock does not list.
        i += at;
        continue;
      }
      if (endsBlock(name)) appendBreak(out);
      continue;
    }
    if (c == '&') {
      static const struct {
        const char* entity;
        const char* text;
      } kEntities[] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&#39;", "'"}};
      bool matched = false;
      for (const auto& e : kEntities) {
        const std::string_view entity(e.entity);
        if (html.substr(i, entity.size()) == entity) {
          out += e.text;
          i += entity.size();
          matched = true;
          break;
        }
      }
      // An unmatched '&' falls through and is copied as it stands.
      if (matched) continue;
    }
    if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
      if (!out.empty() && out.back() != ' ' && out.back() != '\n') out.push_back(' ');
      ++i;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
  // Windows edit controls break lines at CR LF.
  std::string crlf;
  for (char ch : out) {
    if (ch == '\n') crlf += "\r\n";
    else crlf.push_back(ch);
  }
  return crlf;
}

}  // namespace zq::winui
