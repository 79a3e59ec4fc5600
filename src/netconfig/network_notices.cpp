#include "netconfig/network_notices.h"

#include <vector>

namespace zq {

namespace {

std::string joined(const std::vector<std::string>& items, const Texts& t) {
  const std::string separator = t.text("notices.itemSeparator");
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

std::string gateways(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& g : list) out += (out.empty() ? "" : ", ") + g;
  return out;
}

// The items of one side of an undo: routes removed, default routes, DNS settings.
std::vector<std::string> items(int routes, const std::vector<std::string>& defaults, int nameServers, const Texts& t) {
  std::vector<std::string> out;
  if (routes > 0) {
    const std::string n = std::to_string(routes);
    out.push_back(t.text(routes == 1 ? TextKey("notices.routeAdded") : TextKey("notices.routesAdded"), {n}));
  }
  if (!defaults.empty())
    out.push_back(t.text("notices.defaultRoutes", {gateways(defaults)}));
  if (nameServers > 0)
    out.push_back(t.text(nameServers == 1 ? TextKey("notices.adapterDns") : TextKey("notices.adaptersDns"),
                         {std::to_string(nameServers)}));
  return out;
}

// The dial-up connections the last run left up: how many were ended.
std::string dialUpsEndedSentence(const UndoReport& r, const Texts& t) {
  const std::size_t ended = r.dialUpsEnded.size();
  if (ended == 0) return {};
  const std::string n = std::to_string(ended);
  return t.text(ended == 1 ? TextKey("notices.dialUpEnded") : TextKey("notices.dialUpsEnded"), {n});
}

// ... and which could not be.
std::string dialUpsNotEndedSentence(const UndoReport& r, const Texts& t) {
  if (r.dialUpsNotEnded.empty()) return {};
  std::string names;
  for (const auto& name : r.dialUpsNotEnded) names += (names.empty() ? "" : t.text("notices.nameSeparator")) + name;
  return t.text("notices.dialUpsNotEnded", {names});
}

// The recorded default routes of networks the computer has left, and the
// current network's given back in their place.
std::string staleDefaultRoutesSentence(const UndoReport& r, const Texts& t) {
  if (r.defaultRoutesStale.empty()) return {};
  const std::string g = gateways(r.defaultRoutesStale);
  std::string text = t.text("notices.staleDefaultRoutes", {g});
  if (!r.defaultRouteInstead.empty())
    text += t.text("notices.defaultRouteInstead", {r.defaultRouteInstead});
  return text;
}

}  // namespace

std::string restoreNotice(const UndoReport& r, const Texts& t) {
  if (!r.hadRecord) return {};
  std::string text = r.leftByExit ? t.text("notices.leftByExit") : t.text("notices.uncleanExit");
  const auto back = items(r.routesRemoved, r.defaultRoutesBack, r.nameServersBack, t);
  auto notBack = items(r.routesNotRemoved, r.defaultRoutesNotBack, r.nameServersNotBack, t);
  if (r.tableUnreadable) notBack.insert(notBack.begin(), t.text("notices.tableUnreadable"));
  text += dialUpsEndedSentence(r, t);
  if (!back.empty()) text += t.text("notices.putBack") + joined(back, t) + t.text("notices.fullStop");
  text += staleDefaultRoutesSentence(r, t);
  if (notBack.empty() && r.dialUpsNotEnded.empty()) {
    text += t.text("notices.restored");
  } else {
    if (!notBack.empty())
      text += t.text("notices.notPutBack") + joined(notBack, t) + t.text("notices.fullStop");
    text += dialUpsNotEndedSentence(r, t) + t.text("notices.tryAgain");
  }
  return text;
}

std::string exitNotice(const NetworkJournal& left, const Texts& t) {
  if (left.empty()) return {};
  std::vector<std::string> defaults;
  for (const auto& r : left.deletedDefaultRoutes) defaults.push_back(networkToDotted(r.nextHop));
  const auto what = items(static_cast<int>(left.addedRoutes.size()), defaults, static_cast<int>(left.nameServers.size()), t);
  return t.text("notices.couldNotUndo") + joined(what, t) + t.text("notices.fullStop") + t.text("notices.tryAgain");
}

std::string defaultRouteReplacedText(const std::string& recorded, const std::string& now, const Texts& t) {
  return t.text("notices.defaultRouteReplaced", {recorded, now});
}

std::string lockHeldText(const LockRepair& r, const Texts& t) {
  if (r.gatewayMoved)
    return t.text("notices.lockGatewayMoved", {r.gateway});
  if (r.defaultRoutesDeleted > 0)
    return t.text("notices.lockDefaultRouteBack");
  return {};
}

std::string connectedShortfallText(const ConnectedShortfall& s, const Texts& t) {
  if (s.routes && s.dns)
    return t.text("notices.routesAndDnsShort");
  if (s.routes) return t.text("notices.routesShort");
  if (s.dns) return t.text("notices.dnsShort");
  return {};
}

}  // namespace zq
