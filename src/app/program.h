#pragma once
// One program run's logic put together over a platform: the route sets, the
// network session, the hotkey, the L2TP preparation, the line change, the
// small windows and the main window's parts. A front-end builds its windows
// over `parts`, sets the window hooks of the main form's shell and hands its
// option windows to `windows`.
#include <functional>
#include <memory>
#include <string>

#include "app/program_parts.h"
#include "app/small_windows.h"
#include "connection/l2tp_preparation.h"
#include "connection/line_change.h"
#include "core/app_context.h"
#include "netconfig/network_configuration.h"
#include "netconfig/route_store.h"
#include "platform/code_page.h"

namespace zq {

class Program {
  AppContext& ctx_;  // first: the members below are made over it

 public:
  // `runLogin` shows the login window modally; `shell` carries the process
  // hooks (exit, program folder); the main window adds close and minimise.
  Program(AppContext& ctx, RouteStore routeSets, std::function<void()> runLogin, MainFormShell shell);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The route sets beside the deployment settings file, read in the system code page.
  static RouteStore loadRouteSetsBeside(const std::string& deployPath, CodePage& codePage);

  RouteStore routeSets;
  NetworkConfiguration network;
  LineChangeHotkey hotkey;
  L2tpPreparation l2tp;
  SmallWindows windows;
  ProgramParts parts;
  // Made once the parts exist: it hangs up and dials through their connection.
  std::unique_ptr<LineChange> lineChange;

 private:
  OptionParts optionParts();
};

}  // namespace zq
