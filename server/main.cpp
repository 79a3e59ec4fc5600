// zelqon-refnode --config deploy/demo-node.json --deploy deploy/demo.ini --port 18080
//                [--port2 18081] [--log FILE] [--stall ENDPOINT=MS[/N]] [--trickle ENDPOINT=MS[/N]]
// Runs the reference main node on loopback until interrupted. --port2 starts a
// second instance of the same configuration acting as the fallback node.
// --stall makes an endpoint (usercheck, vpnlist, statuscheck, ... as in the
// configuration's "failures") wait MS before answering, --trickle spreads its
// answer over MS; /N limits that to its first N requests (per node). Both
// repeatable; they replace the configuration's switch of that endpoint.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/deployment.h"
#include "ref_node.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;
void onSignal(int) { interrupted = 1; }

int usage() {
  std::cerr << "usage: zelqon-refnode --config FILE --deploy FILE --port N [--port2 N] [--log FILE]\n"
               "                      [--stall ENDPOINT=MS[/N]] [--trickle ENDPOINT=MS[/N]]\n";
  return 2;
}

bool readPort(const char* text, int& port) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v < 1 || v > 65535) return false;
  port = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string configPath, deployPath, logPath;
  std::vector<std::pair<std::string, zq::refnode::FailureSwitch>> stalls;
  int port = 0, port2 = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    const char* value = argv[++i];
    if (arg == "--config") configPath = value;
    else if (arg == "--deploy") deployPath = value;
    else if (arg == "--log") logPath = value;
    else if (arg == "--stall" || arg == "--trickle") {
      auto stall = zq::refnode::parseStallOption(value, arg == "--trickle");
      if (!stall) return usage();
      stalls.push_back(*stall);
    }
    else if (arg == "--port") {
      if (!readPort(value, port)) return usage();
    } else if (arg == "--port2") {
      if (!readPort(value, port2)) return usage();
    } else {
      return usage();
    }
  }
  if (configPath.empty() || deployPath.empty() || port == 0) return usage();

  std::string error;
  auto config = zq::refnode::NodeConfig::load(configPath, &error);
  if (!config) {
    std::cerr << "zelqon-refnode: " << configPath << ": " << error << "\n";
    return 1;
  }
  for (const auto& [endpoint, stall] : stalls) config->failures[endpoint] = stall;
  auto deployment = zq::DeploymentSettings::load(deployPath, &error);
  if (!deployment) {
    std::cerr << "zelqon-refnode: " << deployPath << ": " << error << "\n";
    return 1;
  }

  std::vector<std::unique_ptr<zq::refnode::RefNode>> nodes;
  for (int p : {port, port2}) {
    if (p == 0) continue;
    auto node = std::make_unique<zq::refnode::RefNode>(*config, *deployment);
    if (!logPath.empty()) node->setLogFile(logPath);
    if (!node->start(p)) {
      std::cerr << "zelqon-refnode: cannot listen on 127.0.0.1:" << p << "\n";
      return 1;
    }
    std::cout << "listening on " << node->hostPort() << std::endl;
    nodes.push_back(std::move(node));
  }

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!interrupted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (auto& node : nodes) node->stop();
  return 0;
}
