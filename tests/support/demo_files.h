#pragma once
// The repository's demo files, found through ZQ_SOURCE_DIR (set by CTest).
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/deployment.h"

namespace zq {

inline std::string sourceDir() {
  const char* dir = std::getenv("ZQ_SOURCE_DIR");
  return dir ? dir : ".";
}

// deploy/demo.ini: the deployment settings the reference node and the client share.
inline DeploymentSettings demoDeployment() {
  std::string error;
  auto d = DeploymentSettings::load(sourceDir() + "/deploy/demo.ini", &error);
  if (!d) throw std::runtime_error("deploy/demo.ini: " + error);
  return *d;
}

}  // namespace zq
