#pragma once
// Everything the OS provides, as one bundle of seams handed to the logic through
// constructors. Backends: sim (a simulated Windows machine in one JSON file) and
// win32 (the real API). Interfaces not listed here are added by the subsystems
// that need them, in this folder.
#include "platform/browser_data.h"
#include "platform/char_mapping.h"
#include "platform/code_page.h"
#include "platform/data_protection.h"
#include "platform/desktop.h"
#include "platform/host_resolver.h"
#include "platform/hotkeys.h"
#include "platform/http.h"
#include "platform/icmp.h"
#include "platform/iphelper.h"
#include "platform/ipv6_block.h"
#include "platform/ras.h"
#include "platform/registry.h"
#include "platform/system_events.h"
#include "platform/system_services.h"

namespace zq {

struct Platform {
  Registry* registry = nullptr;
  DataProtection* dataProtection = nullptr;
  CharMapping* charMapping = nullptr;
  HostResolver* resolver = nullptr;
  HttpClient* http = nullptr;
  IcmpEcho* icmp = nullptr;
  RasApi* ras = nullptr;
  Clipboard* clipboard = nullptr;
  UrlOpener* urlOpener = nullptr;
  IpHelper* ipHelper = nullptr;
  ServiceControl* services = nullptr;
  ProcessControl* processes = nullptr;
  GlobalAtoms* atoms = nullptr;
  HotKeys* hotKeys = nullptr;
  UrlCache* urlCache = nullptr;
  ShellFiles* shellFiles = nullptr;
  CodePage* codePage = nullptr;  // the system ANSI code page the service speaks
  SystemEvents* systemEvents = nullptr;  // network, power and clock changes the system makes
  Ipv6Block* ipv6Block = nullptr;        // IPv6 beside the tunnel
};

}  // namespace zq
