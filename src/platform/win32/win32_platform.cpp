/*
 * Win32Backend builds every Windows implementation in one heap-allocated Parts object and points
 * each Platform seam at its member, leaving only http null. The Scheduler reaches only the RAS
 * part, and makeWin32Backend is how callers obtain a backend.
 */
#include "platform/win32/win32_platform.h"

#include "platform/win32/win32_browser_data.h"
#include "platform/win32/win32_char_mapping.h"
#include "platform/win32/win32_code_page.h"
#include "platform/win32/win32_data_protection.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_host_resolver.h"
#include "platform/win32/win32_hotkeys.h"
#include "platform/win32/win32_icmp.h"
#include "platform/win32/win32_iphelper.h"
#include "platform/win32/win32_ipv6_block.h"
#include "platform/win32/win32_ras.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_system_events.h"
#include "platform/win32/win32_system_services.h"

namespace zq::win32 {

struct Win32Backend::Parts {
  // Members are built in declaration order, so registry exists before ras receives a reference to
  // it. Keep registry declared above ras; destruction runs in reverse, so ras goes first.
  explicit Parts(Scheduler& ui) : ras(ui, registry) {}
  Win32Registry registry;
  Win32DataProtection dataProtection;
  Win32CharMapping charMapping;
  Win32HostResolver resolver;
  Win32IcmpEcho icmp;
  Win32RasApi ras;
  Win32Clipboard clipboard;
  Win32UrlOpener urlOpener;
  Win32IpHelper ipHelper;
  Win32Ipv6Block ipv6Block;
  Win32ServiceControl services;
  Win32ProcessControl processes;
  Win32GlobalAtoms atoms;
  Win32HotKeys hotKeys;
  Win32UrlCache urlCache;
  Win32ShellFiles shellFiles;
  Win32CodePage codePage;
  Win32SystemEvents systemEvents;
};

// Every seam except http points into parts_, which is created before these assignments and
// destroyed with the backend, so the pointers stay valid exactly as long as the backend lives.
Win32Backend::Win32Backend(Scheduler& ui) : parts_(std::make_unique<Parts>(ui)) {
  platform_.registry = &parts_->registry;
  platform_.dataProtection = &parts_->dataProtection;
  platform_.charMapping = &parts_->charMapping;
  platform_.resolver = &parts_->resolver;
  platform_.http = nullptr;
  platform_.icmp = &parts_->icmp;
  platform_.ras = &parts_->ras;
  platform_.clipboard = &parts_->clipboard;
  platform_.urlOpener = &parts_->urlOpener;
  platform_.ipHelper = &parts_->ipHelper;
  platform_.ipv6Block = &parts_->ipv6Block;
  platform_.services = &parts_->services;
  platform_.processes = &parts_->processes;
  platform_.atoms = &parts_->atoms;
  platform_.hotKeys = &parts_->hotKeys;
  platform_.urlCache = &parts_->urlCache;
  platform_.shellFiles = &parts_->shellFiles;
  platform_.codePage = &parts_->codePage;
  platform_.systemEvents = &parts_->systemEvents;
}

Win32Backend::~Win32Backend() = default;

// The same member that platform().systemEvents points at, returned with its concrete type.
Win32SystemEvents& Win32Backend::systemEvents() { return parts_->systemEvents; }

std::unique_ptr<Win32Backend> makeWin32Backend(Scheduler& ui) { return std::make_unique<Win32Backend>(ui); }

}  // namespace zq::win32
