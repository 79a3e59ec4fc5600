#pragma once
// The reference main node: an HTTP server on loopback standing in for the
// service. Driven by a JSON configuration (accounts, areas and lines, announced
// values, failure switches) and the shared deployment settings.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/deployment.h"

namespace zq::refnode {

// What an endpoint does instead of answering normally. Truncated closes the
// connection halfway through the normal answer (its length announced whole);
// RandomBytes answers 1 MB of random bytes; OtherEncoding sends the normal
// answer as UTF-16LE with a byte order mark.
struct FailureSwitch {
  enum class Mode { None, Empty, Garbage, Http500, Redirect, Truncated, RandomBytes, OtherEncoding } mode = Mode::None;
  int stallMs = 0;  // wait before answering (applies to every mode)
  // The normal answer is sent in pieces spread over stallMs instead of after it
  // (headers at once, the last piece at the end), so a client whose read time-out
  // is shorter than the stall still waits it out; with too short an answer
  // (fewer pieces than the gaps need) the client's time-out comes first.
  bool trickle = false;
  int stallCount = 0;  // only the first stallCount requests stall; 0: every one
};

// "ENDPOINT=MS" or "ENDPOINT=MS/N" (the first N requests only), as the node's
// --stall and --trickle options take it; nullopt when it is neither.
std::optional<std::pair<std::string, FailureSwitch>> parseStallOption(const std::string& text, bool trickle);

struct Account {
  std::string password;
  enum class State { Ok, Expired, UsedUp } state = State::Ok;
  std::string text;     // account text of a successful check
  // By language variant ("_en"): that language's text ("text_en"); falls back to text.
  std::map<std::string, std::string> textIn;
  enum class Marker { None, TooManyComputers, Expired, UsedUp } statusMarker = Marker::None;
  int markerAfter = 1;  // the marker answers from this report on (1 = first)
};

struct Line {
  std::string name;
  std::string server;  // plain address; scrambled in the list
  std::string onlineRate;
  std::string markNum;
  std::string l2tpStatus;
  std::string mode;
  std::string modeKey;
  // ipcheck behaviour: "issue" (first separator + issued credentials), "own"
  // (own-credentials marker), "second" (second separator), "empty", "garbage".
  std::string ipCheck = "issue";
  std::string vpnUser;  // issued credentials; node defaults when empty
  std::string vpnPass;
};

struct Area {
  std::string name;
  // By language variant ("_en"): that language's name ("name_en"); falls back to name.
  std::map<std::string, std::string> nameIn;
  std::vector<Line> lines;
};

struct NodeConfig {
  // The language variants of the endpoints beside the plain one, as the paths
  // end ("usercheckzelqon20205_en.php"): "languages" in the configuration.
  std::vector<std::string> languages;
  std::map<std::string, Account> accounts;
  std::vector<Area> areas;
  std::string version = "2020.5";
  std::string updateFlag = "1";
  std::string updateUrl;
  std::string reportInterval = "300000";
  std::string directIp = "127.0.0.1";
  std::string announce;  // host:port of field 2; empty: the node's own address
  std::string vpnUser = "vpnuser01";
  std::string vpnPass = "vpnpass01";
  // The code page the node answers in and reads forms and queries in (an iconv
  // name), as the service's Windows hosts do.
  std::string codePage = "GBK";
  // Endpoint keys: netcheck, usercheck, vpnlist, flushvpnlist, statuscheck,
  // ipcheck, stopcheck, mypass_save, pages.
  std::map<std::string, FailureSwitch> failures;

  static std::optional<NodeConfig> parse(const std::string& json, std::string* error = nullptr);
  static std::optional<NodeConfig> load(const std::string& path, std::string* error = nullptr);
};

// One request as the node saw it.
struct RequestRecord {
  std::string method;
  std::string path;
  std::string query;  // raw, without "?"
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::pair<std::string, std::string>> form;  // decoded, in body order
  std::string endpoint;  // endpoint key (see NodeConfig::failures), "" for others
};

class RefNode {
 public:
  RefNode(NodeConfig config, DeploymentSettings deployment);
  ~RefNode();
  RefNode(const RefNode&) = delete;
  RefNode& operator=(const RefNode&) = delete;

  // Listens on 127.0.0.1:port (0: an ephemeral port); false when it cannot bind.
  bool start(int port = 0);
  void stop();
  int port() const;
  std::string hostPort() const;  // "127.0.0.1:<port>"

  // JSON lines of every request are appended to this file (empty: none).
  void setLogFile(const std::string& path);
  void setFailure(const std::string& endpoint, FailureSwitch failure);
  void setAnnounce(const std::string& hostPort);

  std::vector<RequestRecord> requests() const;
  void clearRequests();
  // The scrambled INI line list for the language variant ("", "_en", "_tw"),
  // as UTF-8 text (it is served in the node's code page).
  std::string lineList(const std::string& suffix) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zq::refnode
