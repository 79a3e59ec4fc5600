#include "netconfig/network_notices.h"

#include <vector>

namespace zq {

namespace {

std::string joined(const std::vector<std::string>& items, const Texts& t) {
  const std::string separator = t.pick("; ", "；");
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
    out.push_back(t.pick(n + (routes == 1 ? " route it had added" : " routes it had added"), "它添加的" + n + "条路由"));
  }
  if (!defaults.empty())
    out.push_back(t.pick("the default route through " + gateways(defaults), "经 " + gateways(defaults) + " 的默认路由"));
  if (nameServers > 0)
    out.push_back(t.pick(nameServers == 1 ? "the DNS servers of a network adapter"
                                          : "the DNS servers of " + std::to_string(nameServers) + " network adapters",
                         std::to_string(nameServers) + "个网卡的DNS服务器设置"));
  return out;
}

// The dial-up connections the last run left up: how many were ended.
std::string dialUpsEndedSentence(const UndoReport& r, const Texts& t) {
  const std::size_t ended = r.dialUpsEnded.size();
  if (ended == 0) return {};
  const std::string n = std::to_string(ended);
  return t.pick(ended == 1 ? "\r\nEnded the dial-up connection the last run had left up."
                           : "\r\nEnded " + n + " dial-up connections the last run had left up.",
                "\r\n已断开上次运行遗留的" + n + "个拨号连接。");
}

// ... and which could not be.
std::string dialUpsNotEndedSentence(const UndoReport& r, const Texts& t) {
  if (r.dialUpsNotEnded.empty()) return {};
  std::string names;
  for (const auto& name : r.dialUpsNotEnded) names += (names.empty() ? "" : t.pick(", ", "、")) + name;
  return t.pick("\r\nCould not end the dial-up connections the last run had left up: " + names + ".",
                "\r\n未能断开上次运行遗留的拨号连接：" + names + "。");
}

// The recorded default routes of networks the computer has left, and the
// current network's given back in their place.
std::string staleDefaultRoutesSentence(const UndoReport& r, const Texts& t) {
  if (r.defaultRoutesStale.empty()) return {};
  const std::string g = gateways(r.defaultRoutesStale);
  std::string text = t.pick("\r\nNot put back: the default route through " + g +
                                ", of a network the computer is no longer on.",
                            "\r\n未恢复经 " + g + " 的默认路由：计算机已不在该网络。");
  if (!r.defaultRouteInstead.empty())
    text += t.pick("\r\nPut back instead: the default route of the current network, through " + r.defaultRouteInstead + ".",
                   "\r\n已改为恢复当前网络经 " + r.defaultRouteInstead + " 的默认路由。");
  return text;
}

}  // namespace

std::string restoreNotice(const UndoReport& r, const Texts& t) {
  if (!r.hadRecord) return {};
  std::string text = r.leftByExit ? t.pick("When the program last exited, it could not undo all of its changes to the "
                                           "routes and DNS servers.",
                                           "程序上次退出时未能撤销它对路由表和DNS的全部修改。")
                                  : t.pick("The program did not exit cleanly last time.", "程序上次没有正常退出。");
  const auto back = items(r.routesRemoved, r.defaultRoutesBack, r.nameServersBack, t);
  auto notBack = items(r.routesNotRemoved, r.defaultRoutesNotBack, r.nameServersNotBack, t);
  if (r.tableUnreadable) notBack.insert(notBack.begin(), t.pick("the routes (the routing table cannot be read)",
                                                                "路由（无法读取路由表）"));
  text += dialUpsEndedSentence(r, t);
  if (!back.empty()) text += t.pick("\r\nPut back: ", "\r\n已恢复：") + joined(back, t) + t.pick(".", "。");
  text += staleDefaultRoutesSentence(r, t);
  if (notBack.empty() && r.dialUpsNotEnded.empty()) {
    text += t.pick("\r\nThe network is restored.", "\r\n网络已恢复。");
  } else {
    if (!notBack.empty())
      text += t.pick("\r\nCould not be put back: ", "\r\n未能恢复：") + joined(notBack, t) + t.pick(".", "。");
    text += dialUpsNotEndedSentence(r, t) +
            t.pick("\r\nThe program will try again at its next start.", "\r\n程序下次启动时将再次尝试。");
  }
  return text;
}

std::string exitNotice(const NetworkJournal& left, const Texts& t) {
  if (left.empty()) return {};
  std::vector<std::string> defaults;
  for (const auto& r : left.deletedDefaultRoutes) defaults.push_back(networkToDotted(r.nextHop));
  const auto what = items(static_cast<int>(left.addedRoutes.size()), defaults, static_cast<int>(left.nameServers.size()), t);
  return t.pick("The program could not undo all of its network changes: ", "程序未能撤销它对网络的全部修改：") +
         joined(what, t) + t.pick(".", "。") +
         t.pick("\r\nThe program will try again at its next start.", "\r\n程序下次启动时将再次尝试。");
}

std::string defaultRouteReplacedText(const std::string& recorded, const std::string& now, const Texts& t) {
  return t.pick("The computer is no longer on the network of gateway " + recorded +
                    ": the default route of the current network, through " + now + ", was put back.",
                "计算机已不在网关 " + recorded + " 的网络：已恢复当前网络经 " + now + " 的默认路由。");
}

std::string lockHeldText(const LockRepair& r, const Texts& t) {
  if (r.gatewayMoved)
    return t.pick("Moved to another network (gateway " + r.gateway + "); the local network is still blocked",
                  "已切换到另一网络（网关 " + r.gateway + "），本地网络仍被禁止");
  if (r.defaultRoutesDeleted > 0)
    return t.pick("Windows restored the local network's default route; blocked again",
                  "Windows恢复了本地网络的默认路由，已再次禁止");
  return {};
}

std::string connectedShortfallText(const ConnectedShortfall& s, const Texts& t) {
  if (s.routes && s.dns)
    return t.pick("Connected, but some routes could not be added and the DNS servers could not be set",
                  "连接成功，但部分路由未能添加，DNS服务器未能设置");
  if (s.routes) return t.pick("Connected, but some routes could not be added", "连接成功，但部分路由未能添加");
  if (s.dns) return t.pick("Connected, but the DNS servers could not be set", "连接成功，但DNS服务器未能设置");
  return {};
}

}  // namespace zq
