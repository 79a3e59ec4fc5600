#pragma once
// One program run's logic put together over a platform: the route sets, the
// network and option steps, and the main window's parts. A front-end builds
// its windows over `parts`, sets the window hooks of the main form's shell and
// hands its option windows to `options`.
#include <functional>
#include <string>

#include "app/option_steps.h"
#include "app/program_parts.h"
#include "app/program_steps.h"
#include "core/app_context.h"
#include "netconfig/network_steps.h"
#include "netconfig/route_store.h"
#include "platform/code_page.h"

namespace zq {

class Program {
 public:
  // `runLogin` shows the login window modally; `shell` carries the process
  // hooks (exit, program folder); the main window adds close and minimise.
  Program(AppContext& ctx, RouteStore routeSets, std::function<void()> runLogin, MainFormShell shell);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The route sets beside the deployment settings file, read in the system code page.
  static RouteStore loadRouteSetsBeside(const std::string& deployPath, CodePage& codePage);

  RouteStore routeSets;
  NetworkSteps network;
  OptionSteps options;
  ProgramSteps steps;
  ProgramParts parts;
};

}  // namespace zq
