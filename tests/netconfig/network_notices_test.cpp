// The notices about the network settings as the user reads them, whole, in
// each language: what was removed and what was put back, one or several.
#include "netconfig/network_notices.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_char_mapping.h"

namespace zq::nettest {
namespace {

// The same notice as composed in English, Simplified Chinese and Traditional Chinese.
struct Said {
  std::string english, simplified, traditional;
};

// The notice in each of the three languages.
template <typename Compose>
Said inEachLanguage(Compose compose) {
  // For each language, a fresh Session set to that language builds the Texts that compose uses;
  // out points at the field of said for that language.
  SimCharMapping mapping;
  Said said;
  for (auto [language, out] : {std::pair{Language::English, &said.english},
                               std::pair{Language::Simplified, &said.simplified},
                               std::pair{Language::Traditional, &said.traditional}}) {
    Session session;
    session.setLanguage(language);
    *out = compose(Texts(session, mapping));
  }
  return said;
}

void expectSaid(const Said& got, const Said& want) {
  EXPECT_EQ(got.english, want.english);
  // The text is streamed on failure as well, so gtest prints it readably and not only as escaped
  // bytes.
  EXPECT_EQ(got.simplified, want.simplified) << got.simplified;  // readable, not as escaped bytes
  EXPECT_EQ(got.traditional, want.traditional) << got.traditional;
}

// Records that an undo took place; every other field starts at its default, and each case fills in
// only what it needs.
UndoReport killedRun() {
  UndoReport r;
  r.hadRecord = true;
  return r;
}

TEST(NetworkNotices, TheStartUpUndoSaysWhatWasRemovedAndWhatWasPutBack) {
  struct Case {
    const char* what;
    UndoReport report;
    Said said;
  } cases[] = {
      {"one of each, all undone",
       [] {
         // One of each kind gives singular English wording ("a route", "the default route"), while
         // the Chinese lines give the count as the digit 1.
         UndoReport r = killedRun();
         r.dialUpsEnded = {"ZelQon"};
         r.routesRemoved = 1;
         r.defaultRoutesBack = {"192.168.1.1"};
         r.nameServersBack = 1;
         return r;
       }(),
       {"The program did not exit cleanly last time.\r\n"
        "Ended the dial-up connection the last run had left up.\r\n"
        "Removed a route it had added.\r\n"
        "Put back the default route through 192.168.1.1.\r\n"
        "Put back the DNS servers of a network adapter.\r\n"
        "The network is restored.",
        "程序上次没有正常退出。\r\n"
        "已断开上次运行遗留的1个拨号连接。\r\n"
        "已删除它添加的1条路由。\r\n"
        "已恢复经 192.168.1.1 的默认路由。\r\n"
        "已恢复1个网卡的DNS服务器设置。\r\n"
        "网络已恢复。",
        "程序上次沒有正常退出。\r\n"
        "已斷開上次運行遺留的1個撥號連接。\r\n"
        "已刪除它添加的1條路由。\r\n"
        "已恢復經 192.168.1.1 的默認路由。\r\n"
        "已恢復1個網卡的DNS服務器設置。\r\n"
        "網絡已恢復。"}},
      {"several of each, all undone",
       [] {
         // With several of each, English gives counts and joins the gateways with ", ", while
         // Chinese joins them with "、".
         UndoReport r = killedRun();
         r.dialUpsEnded = {"ZelQon", "ZelQon 2"};
         r.routesRemoved = 3;
         r.defaultRoutesBack = {"192.168.1.1", "10.0.0.1"};
         r.nameServersBack = 2;
         return r;
       }(),
       {"The program did not exit cleanly last time.\r\n"
        "Ended 2 dial-up connections the last run had left up.\r\n"
        "Removed 3 routes it had added.\r\n"
        "Put back the default routes through 192.168.1.1, 10.0.0.1.\r\n"
        "Put back the DNS servers of 2 network adapters.\r\n"
        "The network is restored.",
        "程序上次没有正常退出。\r\n"
        "已断开上次运行遗留的2个拨号连接。\r\n"
        "已删除它添加的3条路由。\r\n"
        "已恢复经 192.168.1.1、10.0.0.1 的默认路由。\r\n"
        "已恢复2个网卡的DNS服务器设置。\r\n"
        "网络已恢复。",
        "程序上次沒有正常退出。\r\n"
        "已斷開上次運行遺留的2個撥號連接。\r\n"
        "已刪除它添加的3條路由。\r\n"
        "已恢復經 192.168.1.1、10.0.0.1 的默認路由。\r\n"
        "已恢復2個網卡的DNS服務器設置。\r\n"
        "網絡已恢復。"}},
      {"left by an exit, partly undone",
       [] {
         // leftByExit changes the opening line to the failed-exit wording. Because some items were
         // not undone, the notice ends by saying the next start will try again, not that the
         // network is restored.
         UndoReport r = killedRun();
         r.leftByExit = true;
         r.routesRemoved = 2;
         r.routesNotRemoved = 1;
         r.defaultRoutesNotBack = {"192.168.1.1", "10.0.0.1"};
         r.nameServersNotBack = 1;
         r.dialUpsNotEnded = {"ZelQon", "ZelQon 2"};
         return r;
       }(),
       {"When the program last exited, it could not undo all of its changes to the routes and DNS servers.\r\n"
        "Removed 2 routes it had added.\r\n"
        "Could not remove a route it had added.\r\n"
        "Could not put back the default routes through 192.168.1.1, 10.0.0.1.\r\n"
        "Could not put back the DNS servers of a network adapter.\r\n"
        "Could not end the dial-up connections the last run had left up: ZelQon, ZelQon 2.\r\n"
        "The program will try again at its next start.",
        "程序上次退出时未能撤销它对路由表和DNS的全部修改。\r\n"
        "已删除它添加的2条路由。\r\n"
        "未能删除它添加的1条路由。\r\n"
        "未能恢复经 192.168.1.1、10.0.0.1 的默认路由。\r\n"
        "未能恢复1个网卡的DNS服务器设置。\r\n"
        "未能断开上次运行遗留的拨号连接：ZelQon、ZelQon 2。\r\n"
        "程序下次启动时将再次尝试。",
        "程序上次退出時未能撤銷它對路由表和DNS的全部修改。\r\n"
        "已刪除它添加的2條路由。\r\n"
        "未能刪除它添加的1條路由。\r\n"
        "未能恢復經 192.168.1.1、10.0.0.1 的默認路由。\r\n"
        "未能恢復1個網卡的DNS服務器設置。\r\n"
        "未能斷開上次運行遺留的撥號連接：ZelQon、ZelQon 2。\r\n"
        "程序下次啟動時將再次嘗試。"}},
      {"networks the computer has left, the current one's route instead",
       [] {
         // Stale default routes are reported as not put back, and the current network's route is
         // reported as put back in their place; the notice still ends with "restored".
         UndoReport r = killedRun();
         r.defaultRoutesStale = {"192.168.1.1", "172.16.0.1"};
         r.defaultRouteInstead = "10.0.0.1";
         return r;
       }(),
       {"The program did not exit cleanly last time.\r\n"
        "Not put back: the default routes through 192.168.1.1, 172.16.0.1, of networks the computer is no longer on.\r\n"
        "Put back instead: the default route of the current network, through 10.0.0.1.\r\n"
        "The network is restored.",
        "程序上次没有正常退出。\r\n"
        "未恢复经 192.168.1.1、172.16.0.1 的默认路由：计算机已不在这些网络。\r\n"
        "已改为恢复当前网络经 10.0.0.1 的默认路由。\r\n"
        "网络已恢复。",
        "程序上次沒有正常退出。\r\n"
        "未恢復經 192.168.1.1、172.16.0.1 的默認路由：計算機已不在這些網絡。\r\n"
        "已改為恢復當前網絡經 10.0.0.1 的默認路由。\r\n"
        "網絡已恢復。"}},
      {"the routing table unreadable",
       [] {
         // An unreadable table gets a single line about routes, with no counts of routes; the name
         // servers not put back are still counted.
         UndoReport r = killedRun();
         r.tableUnreadable = true;
         r.nameServersNotBack = 3;
         return r;
       }(),
       {"The program did not exit cleanly last time.\r\n"
        "Could not undo its changes to the routes: the routing table cannot be read.\r\n"
        "Could not put back the DNS servers of 3 network adapters.\r\n"
        "The program will try again at its next start.",
        "程序上次没有正常退出。\r\n"
        "未能撤销它对路由的修改：无法读取路由表。\r\n"
        "未能恢复3个网卡的DNS服务器设置。\r\n"
        "程序下次启动时将再次尝试。",
        "程序上次沒有正常退出。\r\n"
        "未能撤銷它對路由的修改：無法讀取路由表。\r\n"
        "未能恢復3個網卡的DNS服務器設置。\r\n"
        "程序下次啟動時將再次嘗試。"}},
  };
  for (const Case& c : cases) {
    // Labels each failure with the case description.
    SCOPED_TRACE(c.what);
    expectSaid(inEachLanguage([&](const Texts& t) { return restoreNotice(c.report, t); }), c.said);
  }
  // Without hadRecord there is no English notice at all.
  EXPECT_EQ(inEachLanguage([](const Texts& t) { return restoreNotice(UndoReport{}, t); }).english, "")
      << "no record: nothing to say";
}

// Builds a journal of the given sizes: added routes and name-server entries are
// default-constructed, and each gateway becomes a deleted default route with that next hop.
NetworkJournal leftAtExit(int routes, std::vector<std::string> gateways, int nameServers,
                          std::vector<std::string> dialUps) {
  NetworkJournal left;
  left.addedRoutes.resize(static_cast<std::size_t>(routes));
  for (const auto& g : gateways) {
    IpForwardRow row;
    row.nextHop = *dottedToNetwork(g);
    // dottedToNetwork returns an optional; it is dereferenced directly, so each gateway here must
    // be a valid dotted address.
    left.deletedDefaultRoutes.push_back(row);
  }
  left.nameServers.resize(static_cast<std::size_t>(nameServers));
  left.dialUps = std::move(dialUps);
  return left;
}

TEST(NetworkNotices, AnExitSaysWhatItCouldNotUndo) {
  struct Case {
    const char* what;
    NetworkJournal left;
    Said said;
  } cases[] = {
      {"one of each", leftAtExit(1, {"192.168.1.1"}, 1, {"ZelQon"}),
       {"The program could not undo all of its network changes.\r\n"
        "Could not remove a route it had added.\r\n"
        "Could not put back the default route through 192.168.1.1.\r\n"
        "Could not put back the DNS servers of a network adapter.\r\n"
        "Could not end the dial-up connection: ZelQon.\r\n"
        "The program will try again at its next start.",
        "程序未能撤销它对网络的全部修改。\r\n"
        "未能删除它添加的1条路由。\r\n"
        "未能恢复经 192.168.1.1 的默认路由。\r\n"
        "未能恢复1个网卡的DNS服务器设置。\r\n"
        "未能断开拨号连接：ZelQon。\r\n"
        "程序下次启动时将再次尝试。",
        "程序未能撤銷它對網絡的全部修改。\r\n"
        "未能刪除它添加的1條路由。\r\n"
        "未能恢復經 192.168.1.1 的默認路由。\r\n"
        "未能恢復1個網卡的DNS服務器設置。\r\n"
        "未能斷開撥號連接：ZelQon。\r\n"
        "程序下次啟動時將再次嘗試。"}},
      {"several routes, two gateways", leftAtExit(4, {"192.168.1.1", "10.0.0.1"}, 0, {}),
       {"The program could not undo all of its network changes.\r\n"
        "Could not remove 4 routes it had added.\r\n"
        "Could not put back the default routes through 192.168.1.1, 10.0.0.1.\r\n"
        "The program will try again at its next start.",
        "程序未能撤销它对网络的全部修改。\r\n"
        "未能删除它添加的4条路由。\r\n"
        "未能恢复经 192.168.1.1、10.0.0.1 的默认路由。\r\n"
        "程序下次启动时将再次尝试。",
        "程序未能撤銷它對網絡的全部修改。\r\n"
        "未能刪除它添加的4條路由。\r\n"
        "未能恢復經 192.168.1.1、10.0.0.1 的默認路由。\r\n"
        "程序下次啟動時將再次嘗試。"}},
  };
  // The second case has no name servers and no dial-ups, so its notice has no line for either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectSaid(inEachLanguage([&](const Texts& t) { return exitNotice(c.left, t); }), c.said);
  }
}

}  // namespace
}  // namespace zq::nettest
