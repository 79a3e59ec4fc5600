#pragma once
// The process-wide session values established by the login. Created empty
// (numbers 0, flags false); there is no log-out.
#include <string>

#include "core/languages.h"
#include "platform/ini_document.h"

namespace zq {

struct Session {
  // The number the service requests carry (see kLanguages); code asks language().
  int languageIndex = 0;
  bool loginOk = false;
  std::string loginUser;
  std::string loginPass;
  std::string mainHost;   // host:port
  std::string spareHost;  // host:port
  std::string userPeerIp;
  std::string directIp;
  std::string latestVersion;
  std::string updateFlag;
  std::string updateUrl;
  std::string reportInterval;  // decimal milliseconds, as received
  std::string accountInfo;
  bool accountExpired = false;  // the account check answered "expire"
  std::string userDigest;
  std::string passDigest;
  std::string viewStr;
  std::string checkDigestA;
  std::string checkDigestB;
  std::string checkCode;
  bool updateChosen = false;  // the user chose to download an update
  int updateReminders = 0;
  IniDocument lineCatalogue;  // the line list, replaced whole by each download

  Language language() const { return languageOfSessionIndex(languageIndex); }
  void setLanguage(Language chosen) { languageIndex = sessionIndexOf(chosen); }
};

}  // namespace zq
