#pragma once
// The demo deployment's settings (markers, separators, scramble widths), read once.
#include <cstdlib>
#include <string>

#include "core/deployment.h"

namespace zq::fuzz {

inline const DeploymentSettings& demoDeployment() {
  static const DeploymentSettings settings = [] {
    std::string error;
    auto d = DeploymentSettings::load(std::string(ZQ_SOURCE_DIR) + "/deploy/demo.ini", &error);
    if (!d) std::abort();
    return *d;
  }();
  return settings;
}

}  // namespace zq::fuzz
