// Checks the settings an operator's build packs, before anything is built:
//   zq-check-deployment DEPLOYMENT_INI ROUTES_INI
// Exit 1, naming the file and what is wrong, when the deployment settings lack
// a value the client needs (it would not start) or a route is not
// "destination|mask"; a warning, exit 0, for each address on loopback.
#include <iostream>
#include <string>

#include "core/deployment.h"
#include "core/deployment_check.h"
#include "platform/ini_document.h"
#include "platform/text_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zq-check-deployment DEPLOYMENT_INI ROUTES_INI\n";
    return 2;
  }
  const std::string deployPath = argv[1], routesPath = argv[2];
  std::string why;
  auto deployment = zq::DeploymentSettings::load(deployPath, &why);
  if (!deployment) {
    std::cerr << "error: " << deployPath << ": " << why << "\n";
    return 1;
  }
  for (const auto& value : zq::loopbackValues(*deployment))
    std::cerr << "warning: " << deployPath << ": " << value << " points at this machine (loopback)\n";

  auto routes = zq::readTextFile(routesPath);
  if (!routes) {
    std::cerr << "error: cannot read " << routesPath << "\n";
    return 1;
  }
  const auto bad = zq::malformedRoutes(zq::IniDocument::parse(*routes));
  for (const auto& route : bad) std::cerr << "error: " << routesPath << ": " << route << " is not destination|mask\n";
  if (!bad.empty()) return 1;
  std::cout << deployPath << ", " << routesPath << ": OK\n";
  return 0;
}
