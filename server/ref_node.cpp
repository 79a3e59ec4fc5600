// The reference main node's HTTP side: endpoints, failure switches, request log.
#include "ref_node.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/posix/iconv_code_page.h"
#include "service/digests.h"
#include "service/endpoints.h"
#include "service/scramble.h"
#include "service/text_functions.h"

namespace zq::refnode {
namespace {

// Binding and the default announced address both use this address, so the node listens on loopback
// only.
constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";  // ASCII-only answers

using Fields = std::vector<std::pair<std::string, std::string>>;

// Name/value pairs of "a=1&b=2" in order; empty pieces (as in "&&") skipped.
Fields parsePairs(std::string_view text) {
  Fields out;
  std::size_t pos = 0;
  // Using "<=" lets the piece after the last "&" be read, and the loop ends when pos reaches
  // size+1. For example "a=1&&b" gives ("a","1") and ("b","").
  while (pos <= text.size()) {
    std::size_t end = text.find('&', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(pos, end - pos);
    if (!piece.empty()) {
      std::size_t eq = piece.find('=');
      // A piece without "=" becomes a name with an empty value.
      if (eq == std::string_view::npos) out.emplace_back(urlDecode(piece), "");
      else out.emplace_back(urlDecode(piece.substr(0, eq)), urlDecode(piece.substr(eq + 1)));
    }
    pos = end + 1;
  }
  return out;
}

// The first match wins for a repeated name. A missing field reads as "", the same as an empty
// value.
std::string fieldOf(const Fields& fields, std::string_view name) {
  for (const auto& [n, v] : fields)
    if (n == name) return v;
  return "";
}

// "usercheckzelqon20205_en.php" -> {"usercheck", "_en"} when "_en" is one of
// `languages`; {"", ""} for other paths.
std::pair<std::string, std::string> endpointOf(const std::string& path, const std::vector<std::string>& languages) {
  static const std::string prefix = kServicePath;
  if (path.rfind(prefix, 0) != 0) return {"", ""};
  std::string name = path.substr(prefix.size());
  // Paths must end in ".php".
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".php") != 0) return {"", ""};
  name.resize(name.size() - 4);
  std::string suffix;
  // The first variant in configuration order that ends the name is stripped. For example,
  // "flushvpnlistzelqon20205_tw.php" with {"_en","_tw"} gives suffix "_tw", then the tag is cut,
  // giving {"flushvpnlist","_tw"}.
  for (const std::string& s : languages) {
    if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
      suffix = s;
      name.resize(name.size() - s.size());
      break;
    }
  }
  static const std::string tag = "zelqon20205";
  // The "<=" test requires a non-empty name before the tag, so the tag alone is not an endpoint.
  if (name.size() <= tag.size() || name.compare(name.size() - tag.size(), tag.size(), tag) != 0) return {"", ""};
  name.resize(name.size() - tag.size());
  return {name, suffix};
}

std::string page(const std::string& title, const std::string& body, const std::string& charset) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"" + charset + "\"><title>" + title +
         "</title></head>\n<body style=\"margin:0;font-family:sans-serif\">\n" + body + "\n</body></html>\n";
}

}  // namespace

struct RefNode::Impl {
  // These initializers read config after it has been moved in. That works only because config is
  // declared before codePage, textType and htmlType.
  Impl(NodeConfig c, DeploymentSettings d)
      : config(std::move(c)),
        deployment(std::move(d)),
        codePage(config.codePage),
        textType("text/plain; charset=" + config.codePage),
        htmlType("text/html; charset=" + config.codePage) {}

  NodeConfig config;
  DeploymentSettings deployment;
  IconvCodePage codePage;  // replies out, forms and queries in
  std::string textType;
  std::string htmlType;
  httplib::Server server;
  std::thread thread;
  // This stays 0 until start binds, and it keeps the last port after stop.
  int boundPort = 0;
  std::string logPath;

  mutable std::mutex mutex;  // guards config, records, reports, issued, logPath
  // stop notifies this so that stalls and trickle gaps waiting on it end early.
  std::condition_variable stopSignal;
  bool stopping = false;
  std::map<std::string, int> stalledRequests;  // requests seen per endpoint with a failure switch
  std::vector<RequestRecord> records;
  // Reports per user for statusCheck. It only grows.
  std::map<std::string, int> reportCounts;
  // This is incremented before each issued credential, so the first one gets 1.
  std::uint32_t issued = 0;

  // Reads config, so callers hold mutex, as handle does around netCheck.
  std::string announced() const {
    return config.announce.empty() ? std::string(kLoopback) + ":" + std::to_string(boundPort) : config.announce;
  }

  // The record is built outside the lock. The file line and the in-memory entry are then added
  // under one lock, so the file order matches the records order.
  void record(const httplib::Request& req, const std::string& endpoint, const Fields& form) {
    RequestRecord r;
    r.method = req.method;
    r.path = req.path;
    std::size_t q = req.target.find('?');
    if (q != std::string::npos) r.query = req.target.substr(q + 1);
    for (const auto& [name, value] : req.headers) {
      // Connection addresses found among the headers are dropped, so records do not change with
      // the client's ephemeral port.
      if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
      r.headers.emplace_back(name, value);
    }
    r.form = form;
    r.endpoint = endpoint;
    std::lock_guard lock(mutex);
    if (!logPath.empty()) {
      nlohmann::json j{{"method", r.method}, {"path", r.path}, {"query", r.query}, {"endpoint", r.endpoint}};
      j["headers"] = nlohmann::json::array();
      for (const auto& [n, v] : r.headers) j["headers"].push_back({n, v});
      j["form"] = nlohmann::json::array();
      // Passwords stay out of the file; the in-memory log keeps them for tests.
      for (const auto& [n, v] : r.form) j["form"].push_back({n, n.rfind("Upassword", 0) == 0 ? "(hidden)" : v});
      // The file is reopened in append mode for each request.
      std::ofstream out(logPath, std::ios::app | std::ios::binary);
      // With the replace handler, bytes that are not UTF-8 become U+FFFD instead of making dump
      // throw.
      out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }
    records.push_back(std::move(r));
  }

  // Applies the endpoint's failure switch; true when the answer has been given.
  // `delivery` receives the modes that change how the normal answer is sent.
  // `trickleMs` receives the time over which the normal answer is to be spread.
  bool applyFailure(const std::string& endpoint, httplib::Response& res, FailureSwitch::Mode& delivery,
                    int& trickleMs) {
    // The outputs are reset first, so a caller sees None and 0 when no switch exists.
    delivery = FailureSwitch::Mode::None;
    trickleMs = 0;
    FailureSwitch f;
    {
      std::unique_lock lock(mutex);
      auto it = config.failures.find(endpoint);
      if (it == config.failures.end()) return false;
      f = it->second;
      // Requests are counted only for endpoints with a switch, and the count includes this
      // request. With stallCount 2, the third request onward gets stallMs 0.
      const int seen = ++stalledRequests[endpoint];
      if (f.stallCount > 0 && seen > f.stallCount) f.stallMs = 0;
      // Trickle takes effect only with mode None: the stall time moves to trickleMs, so the answer
      // is spread out rather than delayed. With any other mode, the flag is ignored and stallMs is
      // simply waited.
      if (f.trickle && f.mode == FailureSwitch::Mode::None) {
        trickleMs = f.stallMs;
        f.stallMs = 0;
      }
      // The wait releases mutex, so other requests proceed, and it returns early once stop sets
      // stopping. f is a copy, so a setFailure during the wait does not change this request.
      if (f.stallMs > 0)
        stopSignal.wait_for(lock, std::chrono::milliseconds(f.stallMs), [this] { return stopping; });
    }
    switch (f.mode) {
      case FailureSwitch::Mode::None:
        return false;
      case FailureSwitch::Mode::Empty:
        res.set_content("", kText);
        return true;
      case FailureSwitch::Mode::Garbage:
        res.set_content("<html><body><h1>Service temporarily unavailable</h1></body></html>", kHtml);
        return true;
      case FailureSwitch::Mode::Http500:
        res.status = 500;
        res.set_content("Internal Server Error", kText);
        return true;
      case FailureSwitch::Mode::Redirect:
        res.set_redirect("/zelqonclient/redirected.htm");
        return true;
      case FailureSwitch::Mode::RandomBytes: {
        // The seed comes from the endpoint name, so every request to that endpoint in one process
        // gets the same 1048576 bytes.
        std::mt19937 random(static_cast<std::uint32_t>(std::hash<std::string>{}(endpoint)));
        std::string bytes(1 << 20, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        res.set_content(bytes, "application/octet-stream");
        return true;
      }
      case FailureSwitch::Mode::Truncated:
      case FailureSwitch::Mode::OtherEncoding:
        // These modes return false, so handle builds the normal reply and deliver alters how it is
        // sent.
        delivery = f.mode;
        return false;
    }
    return false;
  }

  // Only values are converted from the node's code page to UTF-8. Names are left as they are and
  // are looked up as ASCII field names.
  Fields fromCodePage(Fields fields) {
    for (auto& [name, value] : fields) value = codePage.toUtf8(value);
    return fields;
  }

  // Sends the normal answer in the node's code page, or half of it over a
  // connection that then closes, or all of it in UTF-16LE.
  void deliver(const std::string& utf8Reply, FailureSwitch::Mode delivery, httplib::Response& res, int trickleMs) {
    // OtherEncoding bypasses both the code page and trickling.
    if (delivery == FailureSwitch::Mode::OtherEncoding) {
      res.set_content(utf16le(utf8Reply), "text/plain; charset=utf-16le");
      return;
    }
    const std::string reply = codePage.fromUtf8(utf8Reply);
    // Trickle needs at least one byte to form pieces, so an empty reply is sent normally.
    if (trickleMs > 0 && !reply.empty()) {
      trickle(reply, trickleMs, res);
      return;
    }
    if (delivery == FailureSwitch::Mode::Truncated) {
      // Half is rounded down, so an 11-byte reply sends 5 bytes.
      auto sent = std::make_shared<std::string>(reply.substr(0, reply.size() / 2));
      // The announced length exceeds the whole reply by 16 bytes, so the client always gets fewer
      // bytes than promised, even for an empty reply.
      res.set_content_provider(reply.size() + 16, textType, [sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset == 0 && !sent->empty()) sink.write(sent->data(), sent->size());
        return false;  // the connection closes before the announced length
      });
    } else {
      res.set_content(reply, textType);
    }
  }

  // The answer in pieces, one every quarter second at most, the last one after
  // `ms`; a stopping node ends the answer where it is.
  void trickle(const std::string& reply, int ms, httplib::Response& res) {
    // For example, with ms 1500 and 9 bytes: wanted is 6, pieceSize is 2, pieces is 5 and gap is
    // 300 ms, so pieces of 2,2,2,2,1 bytes go out at 300 to 1500 ms.
    auto body = std::make_shared<std::string>(reply);
    // The clamp keeps at least one piece and never more pieces than bytes.
    const std::size_t wanted = std::clamp<std::size_t>(static_cast<std::size_t>(ms / 250), 1, reply.size());
    const std::size_t pieceSize = (reply.size() + wanted - 1) / wanted;
    // Rounding pieceSize up can need fewer pieces than wanted, as in the 9-byte case (6 wanted, 5
    // needed), so gap is divided by the real count.
    const std::size_t pieces = (reply.size() + pieceSize - 1) / pieceSize;
    const auto gap = std::chrono::milliseconds(ms / static_cast<int>(pieces));
    res.set_content_provider(reply.size(), textType,
                             [this, body, pieceSize, gap](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               {
                                 std::unique_lock lock(mutex);
                                 if (stopSignal.wait_for(lock, gap, [this] { return stopping; })) return false;
                               }
                               // offset is the number of bytes already written, so the last piece
                               // may be shorter.
                               const std::size_t n = std::min(pieceSize, body->size() - offset);
                               return sink.write(body->data() + offset, n);
                             });
  }

  // UTF-8 to UTF-16LE with a byte order mark (bytes that are not UTF-8 pass as U+FFFD).
  static std::string utf16le(const std::string& text) {
    // The byte order mark FF FE comes first.
    std::string out = "\xFF\xFE";
    auto put = [&](unsigned unit) {
      out.push_back(static_cast<char>(unit & 0xFF));
      out.push_back(static_cast<char>(unit >> 8));
    };
    for (std::size_t i = 0; i < text.size();) {
      auto b = static_cast<unsigned char>(text[i]);
      // The lead byte gives the number of continuation bytes: 0xxxxxxx gives 0, 110xxxxx gives 1,
      // 1110xxxx gives 2 and 11110xxx gives 3. A stray continuation byte or F8 and above gives -1.
      int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
      unsigned cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
      // All continuation bytes must lie inside the text, so the index i+extra has to exist.
      bool valid = extra >= 0 && i + extra < text.size();
      for (int k = 1; valid && k <= extra; ++k) {
        auto c = static_cast<unsigned char>(text[i + k]);
        if ((c >> 6) != 2) valid = false;
        cp = cp << 6 | (c & 0x3F);
      }
      // Only one byte is consumed, so the next byte is tried as a new lead. For example, "\xC3("
      // gives U+FFFD and then "(".
      if (!valid) {
        put(0xFFFD);
        ++i;
        continue;
      }
      i += 1 + extra;
      // Example: U+1F600 minus 0x10000 is 0xF600, giving D83D then DE00.
      if (cp >= 0x10000) {
        cp -= 0x10000;
        put(0xD800 | (cp >> 10));
        put(0xDC00 | (cp & 0x3FF));
      } else {
        put(cp);
      }
    }
    return out;
  }

  // The pointer points into config.accounts, so it is valid only while mutex is held and the map
  // is unchanged.
  const Account* account(const std::string& user) const {
    auto it = config.accounts.find(user);
    return it == config.accounts.end() ? nullptr : &it->second;
  }

  // nameIn keys all start with "_", so the plain suffix "" always falls back to area.name, as does
  // an empty translation.
  std::string areaName(const Area& area, const std::string& suffix) const {
    const auto own = area.nameIn.find(suffix);
    return own != area.nameIn.end() && !own->second.empty() ? own->second : area.name;
  }

  std::string lineList(const std::string& suffix) const {
    // The list is a comment line, then one "[area]" section per area, with CRLF line ends.
    std::string out = "; line list\r\n";
    for (const Area& area : config.areas) {
      out += "[" + areaName(area, suffix) + "]\r\n";
      for (const Line& line : area.lines) {
        // A line without a mode has no "|" in its protocol field.
        const std::string protocol = line.mode.empty() ? line.l2tpStatus : line.l2tpStatus + "|" + line.mode;
        out += line.name + "=" + encodeLineAddress(line.server, deployment) + "," + line.onlineRate + "," + line.markNum +
               "," + protocol + "," + line.modeKey + "\r\n";
      }
    }
    return out;
  }

  // The fields are separated by "|": client address "-" direct IP, then
  // version-updateFlag-0-reportInterval, then the announced host:port, then the update URL in
  // parentheses, then a trailing 0.
  std::string netCheck(const httplib::Request& req) const {
    return req.remote_addr + "-" + config.directIp + "|" + config.version + "-" + config.updateFlag + "-0-" +
           config.reportInterval + "|" + announced() + "|(" + config.updateUrl + ")|0";
  }

  std::string userCheck(const Fields& form, const std::string& suffix) const {
    const Account* a = account(fieldOf(form, "UserID"));
    // An unknown user and a wrong password both give "error". The state is checked only after the
    // password matches.
    if (!a || a->password != fieldOf(form, "Upassword")) return "error";
    if (a->state == Account::State::Expired) return "expire";
    if (a->state == Account::State::UsedUp) return "useup";
    const auto own = a->textIn.find(suffix);
    return own != a->textIn.end() && !own->second.empty() ? own->second : a->text;
  }

  std::string vpnList(const httplib::Request& req, const std::string& suffix) {
    std::size_t q = req.target.find('?');
    // vpnlist is a GET, so its fields come from the query string, decoded from the code page like
    // forms.
    Fields query = fromCodePage(parsePairs(q == std::string::npos ? "" : std::string_view(req.target).substr(q + 1)));
    const std::string user = fieldOf(query, "viewuser");
    const Account* a = account(user);
    // A wrong viewstr gives an empty reply, not a 404.
    if (!a || viewStrOf(user, a->password) != fieldOf(query, "viewstr")) return "";
    return lineList(suffix);
  }

  std::string statusCheck(const Fields& form) {
    const std::string user = fieldOf(form, "username");
    const Account* a = account(user);
    // Unknown users always get "ok" and are not counted.
    if (!a) return "ok";
    int count = ++reportCounts[user];
    // With markerAfter 3, the first two reports get "ok" and the third onward gets the marker. A
    // value of 0 or 1 gives the marker from the first report.
    if (count < a->markerAfter) return "ok";
    switch (a->statusMarker) {
      case Account::Marker::TooManyComputers: return deployment.markerTooManyComputers;
      case Account::Marker::Expired: return deployment.markerExpired;
      case Account::Marker::UsedUp: return deployment.markerUsedUp;
      case Account::Marker::None: break;
    }
    return "ok";
  }

  std::string ipCheck(const Fields& form) {
    const std::string user = fieldOf(form, "username");
    const std::string pass = fieldOf(form, "Upassword");
    const Account* a = account(user);
    // The account, the password and the checkcode must all match.
    if (!a || a->password != pass || checkCodeFor(user, pass, deployment) != fieldOf(form, "checkcode")) return "error";
    const std::string server = fieldOf(form, "serverip");
    const Line* found = nullptr;
    for (const Area& area : config.areas)
      for (const Line& line : area.lines)
        if (!found && line.server == server && line.mode != "2") found = &line;
    const std::string behaviour = found ? found->ipCheck : "issue";
    // A line's credentials replace the node defaults only when they are non-empty.
    const std::string vpnUser = found && !found->vpnUser.empty() ? found->vpnUser : config.vpnUser;
    const std::string vpnPass = found && !found->vpnPass.empty() ? found->vpnPass : config.vpnPass;
    if (behaviour == "own") return deployment.markerOwnCredentials;
    if (behaviour == "second") {
      // The same doubly base64-encoded name is placed on both sides of separatorSecond, and no
      // password is sent.
      const std::string name = found && !found->vpnUser.empty() ? found->vpnUser : user;
      const std::string encoded = base64Encode(base64Encode(codePage.fromUtf8(name)));
      return encoded + deployment.separatorSecond + encoded;
    }
    if (behaviour == "empty") return "";
    if (behaviour == "garbage") return "<html><body>garbage</body></html>";
    return base64Encode(base64Encode(codePage.fromUtf8(vpnUser))) + deployment.separatorFirst +
           encodeCredential(codePage.fromUtf8(vpnPass), deployment, ++issued);
  }

  std::string passwordChange(const Fields& form) {
    auto it = config.accounts.find(fieldOf(form, "UserID"));
    // An unknown user or wrong password gives "1", while an empty or mismatched new password gives
    // "error". The new password lives only in memory.
    if (it == config.accounts.end() || it->second.password != fieldOf(form, "Upassword")) return "1";
    const std::string next = fieldOf(form, "Upassword1");
    if (next.empty() || next != fieldOf(form, "Upassword2")) return "error";
    it->second.password = next;
    return "ok";
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    // config.languages is read without the lock, and no setter shown here changes it.
    auto [endpoint, suffix] = endpointOf(req.path, config.languages);
    const bool isPage = endpoint.empty();
    const bool form = req.method == "POST";
    // Only POST bodies are parsed here. GET queries are parsed only by vpnList.
    Fields fields = form ? fromCodePage(parsePairs(req.body)) : Fields{};
    // The request is recorded before the failure switch, so stalled and failed requests are logged
    // too.
    record(req, isPage ? std::string("pages") : endpoint, fields);
    FailureSwitch::Mode delivery;
    int trickleMs = 0;
    // Every path that is not an endpoint shares the "pages" switch.
    if (applyFailure(isPage ? "pages" : endpoint, res, delivery, trickleMs)) return;

    if (isPage) {
      servePage(req, res);
      return;
    }
    std::string reply;
    bool known = true;
    {
      // All endpoint handlers run under one lock, so report counts, issued and password changes
      // are serialized. deliver runs after the release, so trickle's waits can take the lock.
      std::lock_guard lock(mutex);
      // Each endpoint answers only to its own method, and most only without a language suffix.
      // Anything else, such as GET usercheck or statuscheck_en, falls through to 404.
      if (endpoint == "netcheck" && !form && suffix.empty()) reply = netCheck(req);
      else if (endpoint == "usercheck" && form) reply = userCheck(fields, suffix);
      else if ((endpoint == "vpnlist" || endpoint == "flushvpnlist") && !form) reply = vpnList(req, suffix);
      else if (endpoint == "statuscheck" && form && suffix.empty()) reply = statusCheck(fields);
      else if (endpoint == "ipcheck" && form && suffix.empty()) reply = ipCheck(fields);
      else if (endpoint == "stopcheck" && form && suffix.empty()) reply = "ok";
      else if (endpoint == "mypass_save" && form && suffix.empty()) reply = passwordChange(fields);
      else known = false;
    }
    if (!known) {
      res.status = 404;
      res.set_content("Not Found", kText);
      return;
    }
    deliver(reply, delivery, res, trickleMs);
  }

  // Pages are written in the node's code page and say so, as the service's are.
  void servePage(const httplib::Request& req, httplib::Response& res) {
    const std::string& p = req.path;
    // The title and body are UTF-8 and are converted whole into the code page named by the page's
    // meta charset.
    auto page = [this](const std::string& title, const std::string& body) {
      return codePage.fromUtf8(refnode::page(title, body, config.codePage));
    };
    if (p == "/zelqonclient/top.htm") {
      res.set_content(page("ZelQon", "<div style=\"background:#1e6fb8;color:#fff;height:90px;padding:20px\">"
                                     "<h2 style=\"margin:0\">岚鲸动态IP</h2><p>稳定 · 高速 · 多线路</p></div>"),
                      htmlType);
    } else if (p == "/zelqonclient/maintop.htm") {
      res.set_content(page("ZelQon", "<div style=\"background:#2b84d3;color:#fff;padding:8px\">"
                                     "岚鲸动态IP 官方版 — 新用户首月八折</div>"),
                      htmlType);
    } else if (p == "/zelqonclient/news.htm") {
      res.set_content(page("News", "<ul style=\"font-size:12px\">"
                                   "<li>2020-05-01 新增日本、新加坡线路</li>"
                                   "<li>2020-04-15 香港智能线路上线</li>"
                                   "<li>2020-03-20 客户端 v2020.5 发布</li></ul>"),
                      htmlType);
    } else if (p == "/zelqonclient/support.htm") {
      res.set_content(page("Support", "<h3>在线客服</h3><p>客服工作时间 9:00-23:00</p>"), htmlType);
    } else if (p == "/product/index") {
      res.set_content(page("Shop", "<h3>购买续费</h3><ul><li>月卡 30 元</li><li>季卡 80 元</li>"
                                   "<li>年卡 280 元</li></ul>"),
                      htmlType);
    } else if (p == "/zelqonclient/redirected.htm") {
      // The redirect target is answered as plain ASCII with kText, not in the code page.
      res.set_content("redirected", kText);
    } else {
      res.status = 404;
      res.set_content("Not Found", kText);
    }
  }
};

RefNode::RefNode(NodeConfig config, DeploymentSettings deployment)
    : impl_(std::make_unique<Impl>(std::move(config), std::move(deployment))) {
  // Both routes match every path, so all GET and POST requests reach handle.
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
  // SO_REUSEADDR only: with the library's default SO_REUSEPORT a second node on
  // a busy port would silently share it instead of failing to start.
  impl_->server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
  });
  impl_->server.Get(".*", handler);
  impl_->server.Post(".*", handler);
}

// stop joins the thread before impl_ is destroyed, so no handler outlives Impl.
RefNode::~RefNode() { stop(); }

bool RefNode::start(int port) {
  // A second start while the thread runs is refused.
  if (impl_->thread.joinable()) return false;
  {
    std::lock_guard lock(impl_->mutex);
    // stopping is reset so that stalls on a restarted node wait again.
    impl_->stopping = false;
  }
  // Either branch yields the bound port, or a value of 0 or less on failure.
  int bound = port == 0 ? impl_->server.bind_to_any_port(kLoopback)
                        : (impl_->server.bind_to_port(kLoopback, port) ? port : -1);
  if (bound <= 0) return false;
  impl_->boundPort = bound;
  // The flag is shared, so start can tell that listen returned at once even after the thread ends.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  impl_->thread = std::thread([this, ended] {
    impl_->server.listen_after_bind();
    *ended = true;
  });
  // stop() only works once the accept loop runs.
  while (!impl_->server.is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Joining makes the thread unjoinable again, so start can be retried.
  if (*ended) {
    impl_->thread.join();
    return false;
  }
  return true;
}

// Nothing happens when the node was never started or is already stopped. stopping is set and
// notified first so that stalled handlers finish, then the accept loop ends and the thread is
// joined.
void RefNode::stop() {
  if (!impl_->thread.joinable()) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stopSignal.notify_all();
  impl_->server.stop();
  impl_->thread.join();
}

int RefNode::port() const { return impl_->boundPort; }

std::string RefNode::hostPort() const { return std::string(kLoopback) + ":" + std::to_string(impl_->boundPort); }

void RefNode::setLogFile(const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  impl_->logPath = path;
}

void RefNode::setFailure(const std::string& endpoint, FailureSwitch failure) {
  std::lock_guard lock(impl_->mutex);
  // A switch with mode None and no stall is erased, whatever its trickle or stallCount.
  // stalledRequests is not reset, so a switch set again with stallCount counts on from requests
  // already seen.
  if (failure.mode == FailureSwitch::Mode::None && failure.stallMs == 0) impl_->config.failures.erase(endpoint);
  else impl_->config.failures[endpoint] = failure;
}

void RefNode::setAnnounce(const std::string& hostPort) {
  std::lock_guard lock(impl_->mutex);
  // This takes effect in the next netcheck answer.
  impl_->config.announce = hostPort;
}

std::vector<RequestRecord> RefNode::requests() const {
  std::lock_guard lock(impl_->mutex);
  // Returns a copy taken under the lock.
  return impl_->records;
}

void RefNode::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->records.clear();
}

std::string RefNode::lineList(const std::string& suffix) const {
  std::lock_guard lock(impl_->mutex);
  // The lock is needed because Impl::lineList reads config without locking.
  return impl_->lineList(suffix);
}

}  // namespace zq::refnode
