#pragma once
// Values agreed with the service, read from one deployment settings file that
// the client and the reference main node share. Nothing here is compiled in.
//
// File format: INI ([service], [pages], [salts], [markers], [scramble] sections;
// see deploy/demo.ini for every key).
#include <optional>
#include <string>
#include <vector>

namespace zq {

struct DeploymentSettings {
  // [service]
  std::string primaryNode;   // host:port
  std::string fallbackNode;  // host:port
  // [pages]
  std::string bannerPage;    // full address of the login banner page
  std::string shopPage;      // top-up web shop page
  std::string supportPage;   // customer-service chat page
  // [salts]
  std::string saltA, saltB, saltC, saltD, saltE;  // E: the three-digit check-code constant
  // [markers]
  std::string markerTooManyComputers;
  std::string markerExpired;
  std::string markerUsedUp;
  std::string markerOwnCredentials;
  std::string separatorFirst;
  std::string separatorSecond;
  // [scramble]
  std::vector<int> lineAddrWidths;    // three widths
  std::vector<int> credentialWidths;  // four widths
  int credentialRemoved = 0;          // characters removed before the third exchange

  // Parses the file's text; on a missing or malformed key returns nullopt and
  // names the key in `error`.
  static std::optional<DeploymentSettings> parse(const std::string& text, std::string* error = nullptr);
  static std::optional<DeploymentSettings> load(const std::string& path, std::string* error = nullptr);
};

}  // namespace zq
