#pragma once
// Windows Sockets started for the length of one call and released on every
// way out (WSAStartup is reference counted, so nested sessions are fine).
#include <winsock2.h>

namespace zq::win32 {

class WinsockSession {
 public:
  explicit WinsockSession(WORD version) { started_ = WSAStartup(version, &data_) == 0; }
  ~WinsockSession() {
    if (started_) WSACleanup();
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  bool started() const { return started_; }

 private:
  WSADATA data_{};
  bool started_ = false;
};

}  // namespace zq::win32
