#include "connection/phonebook_entry.h"

#include <cstdio>

#include "core/language.h"

namespace zq {
namespace {

struct LocalTime {
  int year, month, day, hour, minute, second, ms;
};

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
LocalTime splitTime(std::int64_t ms) {
  std::int64_t days = ms / 86400000, rest = ms % 86400000;
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  days += 719468;
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  std::int64_t doe = days - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year,
          month,
          day,
          static_cast<int>(rest / 3600000),
          static_cast<int>(rest / 60000 % 60),
          static_cast<int>(rest / 1000 % 60),
          static_cast<int>(rest % 1000)};
}

std::string timePart(const LocalTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d%02d%d%d%d%02d", t.month, t.day, t.hour, t.minute, t.second, t.ms);
  return buf;
}

}  // namespace

bool usesPptpDevice(bool modeOneChecked, const std::string& l2tpStatus, bool l2tpUnavailable) {
  return (modeOneChecked && l2tpStatus == "1") || l2tpStatus == "2" || l2tpUnavailable;
}

void applyDevice(RasEntryProps& p, bool pptp, const Texts& texts) {
  p.deviceType = "vpn";
  p.deviceName = pptp ? texts.pick("WAN Miniport (PPTP)", "WAN 微型端口 (PPTP)")
                      : texts.pick("WAN Miniport (L2TP)", "WAN 微型端口 (L2TP)");
  p.vpnStrategy = pptp ? VpnStrategy::PptpFirst : VpnStrategy::L2tpOnly;
}

void applyEncryption(RasEntryProps& p, bool pptp, bool enhanced) {
  bool strong = enhanced && pptp;
  p.requireDataEncryption = true;
  p.encryptionType = strong ? EncryptionType::Require : EncryptionType::Optional;
  p.promoteAlternates = false;
  p.headerCompression = true;
  p.requireEncryptedPassword = true;
  p.requireMsChap2 = true;
  if (!strong) p.requirePap = p.requireChap = p.requireMsChap = true;
  p.softwareCompression = true;
  p.custom = true;
  p.type = 2;  // VPN
}

std::string formatEntryName(std::int64_t localTimeMs) { return timePart(splitTime(localTimeMs)); }

std::string makeUniqueId(std::int64_t localTimeMs, std::mt19937& random) {
  LocalTime t = splitTime(localTimeMs);
  std::string id = std::to_string(t.year) + timePart(t);
  std::uniform_int_distribution<int> digit(0, 9);
  for (int i = 0; i < 8; ++i) id += static_cast<char>('0' + digit(random));
  return id;
}

std::string entryFailureText(const Texts& texts) {
  if (texts.english())
    return "Unable to establish a connection, please try one or more of the following operation:\r\n\r\n"
           "1、Your computer is the first use of L2TP protocol to login, please reboot your computer.\r\n\r\n"
           "2、The windows7/8/10 system, the need to close the client, then right click the client file select run "
           "as Administrator\r\n\r\n"
           "3、Open computer control panel -> open administrative tools -> Open Service -> Telephony and server is "
           "set to automatic and start\r\n\r\n"
           "4、find out c:\\windows\\system32\\logfiles\\wmi\\RTbackup,right key and add SYSTEM to full "
           "control,exit and relogin\r\n\r\n"
           "5、Add this program to a firewall or antivirus software (such as 360) in the trust program\r\n\r\n"
           "6、To reopen the client software";
  return texts.pick("",
                    "无法建立连接，请您尝试以下其中一种或多种操作:\r\n\r\n"
                    "1、您的电脑是第一次使用模式二登录，请您重新启动电脑即可\r\n\r\n"
                    "2、windows7/8/10系统，需关闭客户端，再以右键单击客户端文件选择以管理员身份运行\r\n\r\n"
                    "3、打开电脑控制面板-->打开管理工具--->打开服务--->把Telephony及server设为自动并启动\r\n\r\n"
                    "4、找到c:\\windows\\system32\\logfiles\\wmi\\RTbackup,右键调出他的属性再选择\"安全\","
                    "添加SYSTEM并把它的权限中的完全控制给选上,确定后退出,重起一下即可\r\n\r\n"
                    "5、把此程序加入防火墙或防病毒类软件(如360安全卫士)的信任程序中\r\n\r\n"
                    "6、关闭客户端后重新打开");
}

}  // namespace zq
