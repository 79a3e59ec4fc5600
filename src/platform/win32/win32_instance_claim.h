#pragma once
// The one-client claim on Windows: a mutex inside a private namespace whose
// boundary is the Administrators group, so that a client started by another
// user or in another session finds it too, and a process without
// administrator rights can neither make the namespace nor open it (its DACL
// admits only Administrators and SYSTEM): it cannot take the claim first and
// keep the client from starting. Held for the process's life, released by
// the system however it ends. The holder is brought forward by posting it a
// registered message. The installer reads the same claim (installer/setup.nsi).
//
// Where private namespaces are missing (Wine: CreateBoundaryDescriptorW is a
// stub returning NULL), the claim is the global mutex of the same name instead.
#include <string>

#include "platform/claim_rounds.h"
#include "platform/instance_claim.h"

namespace zq::win32 {

struct InstanceClaimNames {
  const wchar_t* boundary;         // the boundary descriptor's name
  const wchar_t* namespacePrefix;  // the private namespace's alias prefix
  const wchar_t* mutex;            // the mutex inside it
  const wchar_t* fallbackMutex;    // the global mutex where there are no private namespaces
};

// The client's claim (the installer's RefuseWhileClientRuns spells the same names).
inline constexpr InstanceClaimNames kInstanceClaimNames{
    L"zelqondtsoftclient", L"zelqondtsoftclient", L"instance", L"Global\\zelqondtsoftclient.instance"};
// Posted to the running client's main window: show yourself in front.
inline constexpr const wchar_t* kShowYourselfMessage = L"zelqondtsoftclient.show";

class Win32InstanceClaim : public InstanceClaim {
 public:
  // `mainWindowClass`: the class of the main window a later start looks for.
  explicit Win32InstanceClaim(std::wstring mainWindowClass, const InstanceClaimNames& names = kInstanceClaimNames);
  ~Win32InstanceClaim() override;
  Win32InstanceClaim(const Win32InstanceClaim&) = delete;
  Win32InstanceClaim& operator=(const Win32InstanceClaim&) = delete;

  bool held() const override { return held_; }
  bool bringHolderForward() override;
  // True when the claim is the private namespace's mutex (false: the global fallback).
  bool privateNamespace() const { return namespace_ != nullptr; }

 private:
  // Creates the namespace, or opens it when another client made it first.
  // None: no private namespaces here (the global mutex instead), or, with
  // held_ set, they cannot be used and the client starts anyway.
  NamespaceEntry enterNamespace(const InstanceClaimNames& names, void* securityAttributes);
  // Makes the mutex of that name; keeps it when it is new.
  MutexEntry takeMutex(const wchar_t* name, void* securityAttributes);
  // Closes the mutex and the namespace this start holds.
  void release();

  std::wstring mainWindowClass_;
  void* namespace_ = nullptr;
  void* mutex_ = nullptr;
  bool held_ = false;
};

// The message number of kShowYourselfMessage.
unsigned showYourselfMessage();

}  // namespace zq::win32
