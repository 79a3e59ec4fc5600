#pragma once
// The process-wide session values established by the login. Created empty
// (numbers 0, flags false); there is no log-out.
#include <string>

#include "platform/ini_document.h"

namespace zq {

struct Session {
  int langindex = 0;  // 2 English, 3 Traditional, anything else Simplified
  bool loginok = false;
  std::string loginuser;
  std::string loginpass;
  std::string mainhost;   // host:port
  std::string sparehost;  // host:port
  std::string userpeerip;
  std::string directip;
  std::string latestver;
  std::string updateflag;
  std::string updateurl;
  std::string reportinterval;  // decimal milliseconds, as received
  std::string accountinfo;
  std::string expiredflag;  // "2" after the reply "expire"
  std::string userdigest;
  std::string passdigest;
  std::string viewstr;
  std::string checkdigesta;
  std::string checkdigestb;
  std::string checkcode;
  std::string updatechosen;  // "2" once the user chose to download an update
  int updatereminders = 0;
  IniDocument lineCatalogue;  // the line list, replaced whole by each download
};

}  // namespace zq
