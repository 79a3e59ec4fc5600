#include "netconfig/network_notices.h"

#include <vector>

namespace zq {

namespace {

// One sentence of a notice: the row for one thing or the row for several,
// each language's own grammar; "" when there are none.
std::string countSentence(std::size_t count, TextKey one, TextKey several, const Texts& t) {
  if (count == 0) return {};
  return t.text(count == 1 ? one : several, {std::to_string(count)});
}

// The same for a list the sentence names (gateways, connection names).
std::string listSentence(const std::vector<std::string>& list, TextKey one, TextKey several, const Texts& t) {
  if (list.empty()) return {};
  std::string names;
  for (const auto& item : list) names += (names.empty() ? "" : t.text("notices.listSeparator")) + item;
  return t.text(list.size() == 1 ? one : several, {names});
}

// What could not be undone, the same sentences after an undo at start and at exit.
std::string notUndoneSentences(bool tableUnreadable, std::size_t routes, const std::vector<std::string>& defaults,
                               std::size_t nameServers, const Texts& t) {
  return (tableUnreadable ? t.text("notices.tableUnreadable") : std::string()) +
         countSentence(routes, "notices.routeNotRemoved", "notices.routesNotRemoved", t) +
         listSentence(defaults, "notices.defaultRouteNotBack", "notices.defaultRoutesNotBack", t) +
         countSentence(nameServers, "notices.adapterDnsNotBack", "notices.adaptersDnsNotBack", t);
}

// The recorded default routes of networks the computer has left, and the
// current network's given back in their place.
std::string staleDefaultRoutesSentences(const UndoReport& r, const Texts& t) {
  std::string text = listSentence(r.defaultRoutesStale, "notices.staleDefaultRoute", "notices.staleDefaultRoutes", t);
  if (!text.empty() && !r.defaultRouteInstead.empty())
    text += t.text("notices.defaultRouteInstead", {r.defaultRouteInstead});
  return text;
}

}  // namespace

std::string restoreNotice(const UndoReport& r, const Texts& t) {
  if (!r.hadRecord) return {};
  std::string text = r.leftByExit ? t.text("notices.leftByExit") : t.text("notices.uncleanExit");
  text += countSentence(r.dialUpsEnded.size(), "notices.dialUpEnded", "notices.dialUpsEnded", t);
  text += countSentence(static_cast<std::size_t>(r.routesRemoved), "notices.routeRemoved", "notices.routesRemoved", t);
  text += listSentence(r.defaultRoutesBack, "notices.defaultRouteBack", "notices.defaultRoutesBack", t);
  text += countSentence(static_cast<std::size_t>(r.nameServersBack), "notices.adapterDnsBack", "notices.adaptersDnsBack", t);
  text += staleDefaultRoutesSentences(r, t);
  const std::string notUndone =
      notUndoneSentences(r.tableUnreadable, static_cast<std::size_t>(r.routesNotRemoved), r.defaultRoutesNotBack,
                         static_cast<std::size_t>(r.nameServersNotBack), t) +
      listSentence(r.dialUpsNotEnded, "notices.dialUpNotEnded", "notices.dialUpsNotEnded", t);
  return text + (notUndone.empty() ? t.text("notices.restored") : notUndone + t.text("notices.tryAgain"));
}

std::string exitNotice(const NetworkJournal& left, const Texts& t) {
  if (left.empty()) return {};
  std::vector<std::string> defaults;
  for (const auto& r : left.deletedDefaultRoutes) defaults.push_back(networkToDotted(r.nextHop));
  return t.text("notices.couldNotUndo") +
         notUndoneSentences(false, left.addedRoutes.size(), defaults, left.nameServers.size(), t) +
         listSentence(left.dialUps, "notices.dialUpStillUp", "notices.dialUpsStillUp", t) + t.text("notices.tryAgain");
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
  std::string text;
  if (s.routes && s.dns)
    text = t.text("notices.routesAndDnsShort");
  else if (s.routes)
    text = t.text("notices.routesShort");
  else if (s.dns)
    text = t.text("notices.dnsShort");
  if (!s.ipv6) return text;
  // The leak is its own sentence after the others.
  return text.empty() ? t.text("notices.ipv6NotBlockedConnected") : text + "\r\n" + t.text("notices.ipv6NotBlocked");
}

}  // namespace zq
