#pragma once
// What an operator's build checks in the settings it packs, before anything is
// compiled: the deployment settings must parse (the client neither starts nor
// logs in without every value DeploymentSettings::parse asks for), its
// addresses should not point at this machine, and every route of the route
// sets must be "destination|mask".
#include <string>
#include <string_view>
#include <vector>

#include "core/deployment.h"
#include "platform/ini_document.h"

namespace zq {

// True for a host that names this machine: 127.x.x.x, localhost, ::1
// (with or without its brackets), case-insensitive.
bool isLoopbackHost(std::string_view host);

// The addresses of `settings` that point at loopback, each as
// "[section] key=value" (the nodes, then the pages).
std::vector<std::string> loopbackValues(const DeploymentSettings& settings);

// The routes that are not "a.b.c.d|m.m.m.m", each as "[section] key=value".
std::vector<std::string> malformedRoutes(const IniDocument& routes);

}  // namespace zq
