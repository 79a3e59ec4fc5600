#pragma once
// The one-client claim on Windows: a named mutex in the global namespace, so
// that a client started by another user or in another session finds it too;
// held for the process's life, released by the system however it ends. The
// holder is brought forward by posting it a registered message.
#include <string>

#include "platform/instance_claim.h"

namespace zq::win32 {

// The mutex the client holds while it runs (the installer looks for it too).
inline constexpr const wchar_t* kInstanceMutexName = L"Global\\zelqondtsoftclient.instance";
// Posted to the running client's main window: show yourself in front.
inline constexpr const wchar_t* kShowYourselfMessage = L"zelqondtsoftclient.show";

class Win32InstanceClaim : public InstanceClaim {
 public:
  // `mainWindowClass`: the class of the main window a later start looks for.
  explicit Win32InstanceClaim(std::wstring mainWindowClass, const wchar_t* mutexName = kInstanceMutexName);
  ~Win32InstanceClaim() override;
  Win32InstanceClaim(const Win32InstanceClaim&) = delete;
  Win32InstanceClaim& operator=(const Win32InstanceClaim&) = delete;

  bool held() const override { return held_; }
  bool bringHolderForward() override;

 private:
  std::wstring mainWindowClass_;
  void* mutex_ = nullptr;
  bool held_ = false;
};

// The message number of kShowYourselfMessage.
unsigned showYourselfMessage();

}  // namespace zq::win32
