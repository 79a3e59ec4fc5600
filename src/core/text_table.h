/*
 * Holds the program's user-visible texts as one constexpr array of TextRow literals, fixed when
 * the program is compiled. TextKey (core/text_key.h) turns a key into its row's index by a
 * compile-time search, so a lookup at run time is plain array indexing. TextColumn and columnFault
 * (core/text_column.h) check each further language's list against these rows by key. Keys must be
 * distinct: textRowOf stops at the first row whose key matches, so a second row with the same key
 * could never be reached. Row order matters only to columnFault's search, which is fastest when a
 * column lists its texts in this order.
 */
#pragma once
// Every text the user sees, one row per text and one column per language: the
// English and the Simplified Chinese text. Traditional Chinese is converted from
// the Simplified column when shown (from `traditionalSource` where a row gives
// its own). Rows marked chineseOnly show their Chinese text as written in every
// language, Traditional included.
// "{0}", "{1}" … stand for values filled in when the text is shown.
//
// Keys are "window or subject.text". A new language is one more column here,
// one more case in textIn (core/language.h) and its row in kLanguages.
#include <string_view>

namespace zq {

// Built by brace initialisation in kTextTable, so the fields must keep this order. Each row gives
// key, English and Simplified, and writes the two defaulted fields only when it needs them. A row
// that sets chineseOnly must still write traditionalSource, usually as {}, to reach the fifth
// position, as the dns.safeHint row does. All the texts are string_views of string literals, which
// have static storage duration. The views therefore stay valid for the whole run, and the table
// owns nothing.
struct TextRow {
  // Matched byte for byte by textRowOf, ownText and columnFault. A TextKey built from a key no row
  // has fails to compile, and a column text with such a key is reported by columnFault.
  std::string_view key;
  // Left empty in the chineseOnly rows, whose Chinese text is shown in every language instead.
  std::string_view english;
  // The text shown for Simplified Chinese, and the text converted for Traditional whenever
  // traditionalSource is empty. For example, connection.timeUsedUp gives its own
  // traditionalSource, so Traditional is converted from that and not from this field.
  std::string_view simplified;
  // A Simplified text converted for Traditional in place of `simplified`.
  std::string_view traditionalSource = {};
  // Checked by columnFault: a column that gives any text for such a row is reported as faulty, and
  // a complete column is not required to cover the row.
  bool chineseOnly = false;
};

// Written in a row's fifth position in place of a bare true, so the row says why the flag is set.
// Because the field before it has a default, such rows pass {} for traditionalSource first, as the
// login.mainAccountExpired row does.
inline constexpr bool kChineseOnly = true;

// clang-format off
inline constexpr TextRow kTextTable[] = {
    // The application title.
    {"app.title", "ZelQon ADSL Client v2020.5", "岚鲸动态IP官方版 v2020.5"},
    // The login window (captions the language switch sets).
    {"login.userNameLabel", "UserName:", "用户名:"},
    {"login.passwordLabel", "Password:", "密  码:"},
    {"login.languageLabel", "Language:", "语  言:"},
    {"login.rememberPasswordCheck", "save pass", "记住密码"},
    {"login.registerButton", "Register", "帐户注册"},
    {"login.topUpButton", "Top Up", "帐户充值"},
    {"login.aliWangButton", "AliWang", "连接旺旺"},
    {"login.serviceButton", "Service QQ", "联系客服"},
    {"login.loginButton", "Login", "登  录"},
    {"login.closeButton", "Cancel", "关  闭"},
    {"login.loginStatusLabel", "Welcome to use ZelQon ADSL Client v2020.5", "欢迎使用岚鲸动态IP官方版 v2020.5", "岚鲸动态IP官方版 v2020.5"},  // Traditional shows the title
    {"login.loginGroup", "Login", "登录"},
    {"login.caption", "ZelQon ADSL Client v2020.5", "岚鲸动态IP官方版 v2020.5"},
    // The main window (captions the language switch sets).
    {"main.caption", "ZelQon ADSL Client v2020.5", "岚鲸动态IP官方版 v2020.5"},
    {"main.areaBoxLabel", "Area:", "地区:"},
    {"main.lineBoxLabel", "Line:", "线路:"},
    {"main.modeLabel", "Protocol:", "模式:"},
    {"main.routeLabel", "Route:", "路由:"},
    {"main.routeTypeBox", "global", "全局加速"},
    {"main.encryptionCheck", "128bit Encryption", "增强加密"},
    {"main.batchTestButton", "Bat Speed", "批量测速"},
    {"main.pingLineButton", "Speed test", "单个测速"},
    {"main.statusLabel", "Disconnected", "未连接"},
    {"main.connectedProtocolLabel", "Protocol: Mode two", "模式: 模式二"},
    {"main.lineNameColumn", "Line name", "线路名称"},
    {"main.lineDelayColumn", "Delay(ms)", "延时(ms)"},
    {"main.lineOnlineRateColumn", "Online rate", "在线率"},
    {"main.accountMenu", "User Management", "用户管理"},
    {"main.registerItem", "Register", "用户注册"},
    {"main.topUpItem", "Top Up", "购买续费"},
    {"main.changePasswordItem", "Update Password", "修改密码"},
    {"main.helpMenu", "Help", "使用帮助"},
    {"main.tutorialItem", "Tutorial", "使用教程"},
    {"main.faqItem", "FAQ", "常见问题"},
    {"main.userNoticeItem", "Readme", "用户须知"},
    {"main.newsItem", "News", "新闻公告"},
    {"main.aboutItem", "About", "关于"},
    {"main.linesMenu", "Refresh line", "刷新线路"},
    {"main.refreshLinesItem", "Refresh line", "刷新线路"},
    {"main.advancedSettingsItem", "Advanced settings", "高级设置"},
    {"main.trayAdvancedSettingsItem", "Advanced settings", "高级设置"},
    {"main.linePingItem", "Speed test", "单个测速"},
    {"main.lineConnectItem", "Connect", "启动连接"},
    {"main.lineCopyNameItem", "copy line name", "复制线路名称"},
    {"main.trayShowItem", "Show Main Window", "显示主界面"},
    {"main.trayExitItem", "Exit", "退出"},
    {"main.trayAboutItem", "About", "关于"},
    {"main.connectButton", "Connect", "启动连接"},
    {"main.disconnectButton", "Disconnect", "断开连接"},
    {"main.lineSearchButton", "Search", "搜索"},
    {"main.aclcheck", "Enable Auto Change IP", "启用自动换IP"},
    {"main.autoChangeIntervalLabel", "Interval:", "时间间隔为："},
    {"main.autoChangeSecondsLabel", "seconds", "秒"},
    {"main.acldelcheck", "Auto clean  IE cache and Cookies", "自动清理IE缓存和Cookies"},
    {"main.shortcutkeycheck", "Enable Hotkey", "启用手工换IP热键"},
    {"main.redialcheck", "Enable auto redial", "启用断线自动重拨"},
    {"main.redialIntervalLabel", "interval:", "重拨间隔时间："},
    {"main.redialSecondsLabel", "seconds", "秒"},
    {"main.stoplocalcheck", "Automatically disable local networks when disconnected", "断线状态时自动禁止本地网络(掉线断网)"},
    // The advanced settings window.
    {"advanced.caption", "Advanced settings", "高级设置"},
    {"advanced.okButton", "OK", "确认"},
    {"advanced.cancelButton", "Cancel", "取消"},
    {"advanced.otherSettingsGroup", "Other", "其它"},
    {"advanced.trayAfterConnectCheck", "Minimized to the tray After successful", "连接成功后最小化到任务栏"},
    {"advanced.dnsGroup", "DNS Settings", "DNS设置"},
    {"advanced.dnsEmpty", "DNS IP can not be empty", "DNS IP不能为空"},
    {"advanced.manualDnsHint", "", "输入你想设置的DNS服务器IP地址，2个地址之间用逗号分开", {}, kChineseOnly},
    // The DNS presets (core/dns_presets.h).
    {"dns.systemSetting", "set default DNS settings", "设置默认DNS设置"},
    {"dns.google", "Set to GoogleDNS(8.8.8.8,8.8.4.4)", "设置为GoogleDNS(8.8.8.8,8.8.4.4)"},
    {"dns.ali", "Set to Ali DNS(223.5.5.5,223.6.6.6)", "设置为阿里DNS(223.5.5.5,223.6.6.6)"},
    {"dns.open", "Set to OpenDNS(208.67.222.222,208.67.220.220)", "设置为OpenDNS(208.67.222.222,208.67.220.220)"},
    {"dns.safe", "Set to security DNS(114.114.114.119,114.114.115.119)", "设置为安全DNS(114.114.114.119,114.114.115.119)"},
    {"dns.safeHint", "", "此DNS拦截钓鱼、病毒、木马等网站  增强网银、证券、购物、游戏、隐私信息安全", {}, kChineseOnly},
    {"dns.custom", "Custom setting:", "手工设置为:"},
    // The change password window.
    {"changePassword.caption", "Update Password", "修改密码"},
    {"changePassword.userNameLabel", "UserID:", "用户名:"},
    {"changePassword.oldPasswordLabel", "Password:", "旧密码:"},
    {"changePassword.newPasswordLabel", "New Password:", "新密码:"},
    {"changePassword.confirmPasswordLabel", "Confirm Password:", "确认密码:"},
    {"changePassword.okButton", "Submit", "修改"},
    {"changePassword.cancelButton", "Cancel", "取消"},
    {"changePassword.userNameEmpty", "The user name cannot be empty", "用户名不能为空"},
    {"changePassword.userNameLettersAndDigits", "User name can only be letters and numbers or a combination of the two", "用户名只能为字母和数字或两者的组合"},
    {"changePassword.oldPasswordEmpty", "Password cannot be empty", "旧密码不能为空"},
    {"changePassword.newPasswordTooShort", "Need at least 6", "新密码至少6位"},
    {"changePassword.confirmPasswordEmpty", "Confirm Password can not be empty", "确认密码不能为空"},
    {"changePassword.passwordsDiffer", "The two input password do not match", "输入的二次密码不一致"},
    {"changePassword.wrongUserOrPassword", "The user name or password is incorrect, please check and try again", "用户名或密码不对，请核对后再试"},
    {"changePassword.done", "Successfully updated", "修改成功"},
    {"changePassword.failed", "update failed, please try again later", "修改失败，请稍后再试"},
    // Refreshing the line list.
    {"lineRefresh.failed", "Unable to update the server list, please try again later", "无法更新服务器列表，请稍后再试"},
    // The login window and what the login writes into the main window.
    {"login.connecting", "Connecting to server, please wait......", "请稍候，正在向主节点获取连接信息......"},
    {"login.networkPoor", "network quality is poor, please try connecting again or try again later", "服务器繁忙或此时网络质量差，请重新尝试连接或稍后再试"},
    {"login.updateAvailable", "There have been updated version, the old version may not be available, we strongly recommend that you download the latest version", "已经新版本，旧版本可能无法使用，建议您下载最新版本"},
    {"login.userNameEmpty", "The user name cannot be empty", "账号不能为空"},
    {"login.passwordEmpty", "Password cannot be empty", "密码必须输入"},
    {"login.accountExpired", "This account has expired, please recharge in time to use", "此帐户已过期，请及时充值后才能使用此功能"},
    {"login.wrongUserOrPassword", "The user name or password is incorrect", "用户名或密码错误"},
    {"login.trialUsedUp", "This account free test time has run out, please register normal account", "此帐户免费测试时间已经用完，请注册正式帐户"},
    {"login.mainAccountExpired", "", "用户名：{0}  已过期", {}, kChineseOnly},
    {"login.mainAccountLabel", "UserName：", "用户名："},
    {"login.mainStatusLabel", "Disconnected", "未连接"},
    {"login.mainLocalIpLabel", "Local IP：", "本地IP为："},
    // The main window.
    {"main.connectedLinePrefix", "Line:", "当前节点："},
    {"main.closeWhileConnected", "Network is connected, are you sure you want to close it?", "VPN正在连接,关闭将断开VPN连接,您确定要关闭吗"},
    {"main.restoringNetwork", "Restoring the network settings", "正在恢复网络设置"},
    {"main.aboutCaption", "About", "关于"},
    // A second start.
    {"singleStart.alreadyRunning", "The ZelQon ADSL Client is already running.", "岚鲸动态IP客户端已经在运行。"},
    // The update notice and reminder.
    {"update.caption", "Update", "软件更新"},
    {"update.noticeLabel", "There have been updated version, the old version may not be available, we strongly recommend that you download the latest version", "已经有新版，请立即下载更新，否则可能无法使用"},
    {"update.downloadButton", "Download", "立即下载"},
    {"update.laterButton", "Cancel", "下次再说"},
    {"update.balloonTitle", "Update Info", "更新提示"},
    // A web page the desktop's shell could not open (it is never opened with the client's administrator rights).
    {"web.addressToCopy", "The page could not be opened without administrator rights. Its address is on the clipboard; paste it into your browser:\r\n{0}", "无法以普通用户权限打开网页。网址已复制到剪贴板，请粘贴到浏览器中打开：\r\n{0}"},
    {"update.balloonText", "There have been updated version, the old version may not be available, we strongly recommend that you download the latest version", "已经有更新版本，强烈建议您下载最新版本"},
    // The batch speed test.
    {"speedTest.noReply", "Unknown", "禁ping"},
    {"speedTest.connectedStatus", "Connected", "连接成功"},
    {"speedTest.balloonUserName", "UserName:", "用户名:"},
    {"speedTest.error", "Error occurred, please close the program to run", "发生错误，请关闭程序再重新运行"},
    {"speedTest.idleCaption", "Bat Speed", "批量测速"},
    {"speedTest.pauseCaption", "Pause Speed", "暂停测速"},
    // The line and mode choice.
    {"lines.speedTestRunning", "please close bat speed", "请先关闭测速"},
    {"lines.modeOne", "Protocol: Mode one", "模式: 模式一"},
    {"lines.modeTwo", "Protocol: Mode two", "模式: 模式二"},
    {"lines.connectedLinePrefix", "Line:", "当前节点："},
    // The speed test window of one line.
    {"ping.caption", "Test Speed", "速度测试"},
    {"ping.retestButton", "Retry Test", "重新测试"},
    {"ping.error", "The error occurred, please retry", "发生错误，请关闭程序再重新运行"},
    // The connection.
    {"connection.error930", "cannot be authenticated", "服务器无法进行身份验证"},
    {"connection.error691", "Username or password cannot be verified", "用户名和密码无法验证"},
    {"connection.error619", "May your network to limit or the line fault", "可能您的网络有限制或此线路存在故障"},
    {"connection.error633", "System fault, please open the client or restart the computer", "系统故障，请重新打开客户端或重新启动电脑"},
    {"connection.errorOther", "Unable to connect, please replace the line", "无法连接，请更换线路"},
    {"connection.errorPrefix", "Error:", "错误："},
    {"connection.trafficData", "Data:", "已加速:"},
    {"connection.trafficTime", "  Time:", "  在线时间:"},
    {"connection.cleaningBrowser", "cleaning IE cache and cookies", "正在清理缓存和cookies"},
    {"connection.accountExpired", "", "你的账户已过期，请充值后重新登录连接", {}, kChineseOnly},
    {"connection.controlsLocked", "Error occurred, please close the program to run", "发生错误，请关闭程序再重新运行"},
    {"connection.smartLineEmpty", "No line matches this smart line, please choose another line", "此智能线路没有可用的线路，请选择其它线路"},
    {"connection.connectingPanel", "Connecting....", "正在建立连接"},
    {"connection.connectingStatus", "Connecting...", "正在建立连接"},
    {"connection.connectedLinePrefix", "Line:", "连接线路："},
    {"connection.dialErrorPrefix", "Error cole:", "错误代码"},
    {"connection.networkPoor", "network quality is poor, please try connecting again or try again later", "服务器繁忙或此时网络质量差，请更换线路或稍后再试"},
    {"connection.lineQueryFailed", "Unable to query the server line information, please try connecting again or try again later.", "无法向服务器查询线路信息，请重新尝试连接或稍后再试."},
    {"connection.connectedStatus", "Connected", "连接成功"},
    {"connection.connectedIpv6Blocked", "Connected; IPv6 outside the VPN is blocked", "连接成功，已阻止VPN以外的IPv6连接"},
    {"connection.connectedPanel", "Connected", "服务器连接成功"},
    {"connection.shortfallBalloonTitle", "Status Info", "连接提示"},
    {"connection.dialFailed", "Unable to connect, please replace the other line retry", "不能连接，请更换其它线路再试"},
    {"connection.droppedStatus", "Disconnected", "已断开连接"},
    {"connection.droppedBalloonTitle", "Status Info", "断开提示"},
    {"connection.droppedBalloonText", "vpn is disconnected", "已经断开连接"},
    {"connection.disconnecting", "disconnecting....", "正在断开"},
    {"connection.disconnectedPanel", "Disconnected", "连接已断开"},
    {"connection.disconnectedStatus", "Disconected", "连接已经断开"},
    // The service ends the connection; Traditional from its own source texts.
    {"connection.tooManyComputers", "Your account has been beyond the online computer connection number, please check the previous connection is disconnected", "您的帐户已经超出在线电脑连接数，请检查以前的连接是否断开"},
    {"connection.endedAccountExpired", "This account has expired, please recharge in time to use", "您的帐户已经已过期，请充值后再试", "您的帐户已过期，请充值后再试"},
    {"connection.timeUsedUp", "This account use time have used, please recharge in time to use", "您的帐户使用时间已用过，请充值后再试", "您的帐户使用时间已用完，请充值后再试"},
    {"connection.endedByServiceStatus", "Disconnected", "已经断开"},
    // Preparing L2TP (mode two).
    {"l2tp.unsupported", "System error, does not support L2TP, will be linked with Mode 1", "系统出错，不支持L2TP，将以模式一连接"},
    {"l2tp.firstUseNotice", "1、Setting L2TP parameters, please wait for 10 seconds\r\n\r\n2、If there is a special problem, please restart your computer", "1、此台电脑是第一次使用模式二，点击确定后将自动进行必要的参数设置，请稍等10秒左右\r\n\r\n2、如果导致您的网络断线或无法成功连接，请重新启动电脑再试"},
    {"l2tp.settingUp", "Setting L2TP parameters, please wait for 10 seconds...", "正在进行L2TP设置，请稍等10秒左右......"},
    {"l2tp.forceQuestion", "Will force L2TP settings ?", "确定要强制生效L2TP的设置吗？"},
    {"l2tp.forced", "Have finished setting!\r\n\r\nTry to connect", "强制生效OK!\r\n\r\n尝试继续连接", "强制生效完成,尝试继续连接"},
    // The automatic and the hot-key line change.
    {"lineChange.cleaningBrowser", "cleaning IE cache and cookies", "正在清理缓存和cookies"},
    {"lineChange.nextLine", "ready to connect next line...", "正在准备连接下一条线路"},
    {"lineChange.tooOften", "You replace the IP too much, do not tired, please wait a moment", "你更换IP太频繁了，别累坏了，请稍等一下即可"},
    // The phonebook entry.
    {"entry.pptpDevice", "WAN Miniport (PPTP)", "WAN 微型端口 (PPTP)"},
    {"entry.l2tpDevice", "WAN Miniport (L2TP)", "WAN 微型端口 (L2TP)"},
    {"entry.failure", "Unable to establish a connection, please try one or more of the following operation:\r\n\r\n1、Your computer is the first use of L2TP protocol to login, please reboot your computer.\r\n\r\n2、The windows7/8/10 system, the need to close the client, then right click the client file select run as Administrator\r\n\r\n3、Open computer control panel -> open administrative tools -> Open Service -> Telephony and server is set to automatic and start\r\n\r\n4、find out c:\\windows\\system32\\logfiles\\wmi\\RTbackup,right key and add SYSTEM to full control,exit and relogin\r\n\r\n5、Add this program to a firewall or antivirus software (such as 360) in the trust program\r\n\r\n6、To reopen the client software", "无法建立连接，请您尝试以下其中一种或多种操作:\r\n\r\n1、您的电脑是第一次使用模式二登录，请您重新启动电脑即可\r\n\r\n2、windows7/8/10系统，需关闭客户端，再以右键单击客户端文件选择以管理员身份运行\r\n\r\n3、打开电脑控制面板-->打开管理工具--->打开服务--->把Telephony及server设为自动并启动\r\n\r\n4、找到c:\\windows\\system32\\logfiles\\wmi\\RTbackup,右键调出他的属性再选择\"安全\",添加SYSTEM并把它的权限中的完全控制给选上,确定后退出,重起一下即可\r\n\r\n5、把此程序加入防火墙或防病毒类软件(如360安全卫士)的信任程序中\r\n\r\n6、关闭客户端后重新打开"},
    // The option check of the main window.
    {"options.redialWithAutoChange", "Auto redial and Auto Change IP cannot simultaneously enabled", "自动换IP和自动重拨不能同时启用"},
    {"options.autoChangeIntervalEmpty", "Interval can not be empty", "间隔时间不能为空"},
    {"options.autoChangeIntervalShort", "Interval Time cannot be less than 30 seconds", "间隔时间不能小于30秒"},
    {"options.redialIntervalEmpty", "auto redial Interval can not be empty", "自动重拨间隔时间不能为空"},
    {"options.redialIntervalShort", "auto redial Interval Time cannot be less than 15 seconds", "自动重拨间隔时间不能小于15秒"},
    {"options.hotkeyEmpty", "Hotkey can not be empty", "热键不能为空"},
    // Notices about the network settings: one whole sentence per case, so that
    // each language keeps its own grammar (one or several, removed or put back).
    {"notices.leftByExit", "When the program last exited, it could not undo all of its changes to the routes and DNS servers.", "程序上次退出时未能撤销它对路由表和DNS的全部修改。"},
    {"notices.uncleanExit", "The program did not exit cleanly last time.", "程序上次没有正常退出。"},
    {"notices.couldNotUndo", "The program could not undo all of its network changes.", "程序未能撤销它对网络的全部修改。"},
    {"notices.dialUpEnded", "\r\nEnded the dial-up connection the last run had left up.", "\r\n已断开上次运行遗留的{0}个拨号连接。"},
    {"notices.dialUpsEnded", "\r\nEnded {0} dial-up connections the last run had left up.", "\r\n已断开上次运行遗留的{0}个拨号连接。"},
    {"notices.dialUpNotEnded", "\r\nCould not end the dial-up connection the last run had left up: {0}.", "\r\n未能断开上次运行遗留的拨号连接：{0}。"},
    {"notices.dialUpsNotEnded", "\r\nCould not end the dial-up connections the last run had left up: {0}.", "\r\n未能断开上次运行遗留的拨号连接：{0}。"},
    {"notices.dialUpStillUp", "\r\nCould not end the dial-up connection: {0}.", "\r\n未能断开拨号连接：{0}。"},
    {"notices.dialUpsStillUp", "\r\nCould not end the dial-up connections: {0}.", "\r\n未能断开拨号连接：{0}。"},
    {"notices.routeRemoved", "\r\nRemoved a route it had added.", "\r\n已删除它添加的{0}条路由。"},
    {"notices.routesRemoved", "\r\nRemoved {0} routes it had added.", "\r\n已删除它添加的{0}条路由。"},
    {"notices.routeNotRemoved", "\r\nCould not remove a route it had added.", "\r\n未能删除它添加的{0}条路由。"},
    {"notices.routesNotRemoved", "\r\nCould not remove {0} routes it had added.", "\r\n未能删除它添加的{0}条路由。"},
    {"notices.tableUnreadable", "\r\nCould not undo its changes to the routes: the routing table cannot be read.", "\r\n未能撤销它对路由的修改：无法读取路由表。"},
    {"notices.defaultRouteBack", "\r\nPut back the default route through {0}.", "\r\n已恢复经 {0} 的默认路由。"},
    {"notices.defaultRoutesBack", "\r\nPut back the default routes through {0}.", "\r\n已恢复经 {0} 的默认路由。"},
    {"notices.defaultRouteNotBack", "\r\nCould not put back the default route through {0}.", "\r\n未能恢复经 {0} 的默认路由。"},
    {"notices.defaultRoutesNotBack", "\r\nCould not put back the default routes through {0}.", "\r\n未能恢复经 {0} 的默认路由。"},
    {"notices.staleDefaultRoute", "\r\nNot put back: the default route through {0}, of a network the computer is no longer on.", "\r\n未恢复经 {0} 的默认路由：计算机已不在该网络。"},
    {"notices.staleDefaultRoutes", "\r\nNot put back: the default routes through {0}, of networks the computer is no longer on.", "\r\n未恢复经 {0} 的默认路由：计算机已不在这些网络。"},
    {"notices.defaultRouteInstead", "\r\nPut back instead: the default route of the current network, through {0}.", "\r\n已改为恢复当前网络经 {0} 的默认路由。"},
    {"notices.adapterDnsBack", "\r\nPut back the DNS servers of a network adapter.", "\r\n已恢复{0}个网卡的DNS服务器设置。"},
    {"notices.adaptersDnsBack", "\r\nPut back the DNS servers of {0} network adapters.", "\r\n已恢复{0}个网卡的DNS服务器设置。"},
    {"notices.adapterDnsNotBack", "\r\nCould not put back the DNS servers of a network adapter.", "\r\n未能恢复{0}个网卡的DNS服务器设置。"},
    {"notices.adaptersDnsNotBack", "\r\nCould not put back the DNS servers of {0} network adapters.", "\r\n未能恢复{0}个网卡的DNS服务器设置。"},
    {"notices.restored", "\r\nThe network is restored.", "\r\n网络已恢复。"},
    {"notices.tryAgain", "\r\nThe program will try again at its next start.", "\r\n程序下次启动时将再次尝试。"},
    // Between the gateways or the connection names of one sentence.
    {"notices.listSeparator", ", ", "、"},
    {"notices.defaultRouteReplaced", "The computer is no longer on the network of gateway {0}: the default route of the current network, through {1}, was put back.", "计算机已不在网关 {0} 的网络：已恢复当前网络经 {1} 的默认路由。"},
    {"notices.lockGatewayMoved", "Moved to another network (gateway {0}); the local network is still blocked", "已切换到另一网络（网关 {0}），本地网络仍被禁止"},
    {"notices.lockDefaultRouteBack", "Windows restored the local network's default route; blocked again", "Windows恢复了本地网络的默认路由，已再次禁止"},
    {"notices.routesAndDnsShort", "Connected, but some routes could not be added and the DNS servers could not be set", "连接成功，但部分路由未能添加，DNS服务器未能设置"},
    {"notices.routesShort", "Connected, but some routes could not be added", "连接成功，但部分路由未能添加"},
    {"notices.dnsShort", "Connected, but the DNS servers could not be set", "连接成功，但DNS服务器未能设置"},
    {"notices.ipv6NotBlocked", "IPv6 could not be blocked: IPv6 connections may leave outside the VPN", "未能阻止IPv6：IPv6连接可能不经过VPN"},
    {"notices.ipv6NotBlockedConnected", "Connected, but IPv6 could not be blocked: IPv6 connections may leave outside the VPN", "连接成功，但未能阻止IPv6：IPv6连接可能不经过VPN"},
};
// clang-format on

}  // namespace zq
