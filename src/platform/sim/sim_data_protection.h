#pragma once
// Data protection of the simulated machine: AES-256-GCM under a random key made
// on first use and kept in the machine document ("data_protection.key"), so a
// blob opens only on the machine that made it and any change to it is detected.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data_protection.h"
#include "platform/sim/sim_machine.h"

namespace zq {

class SimDataProtection : public DataProtection {
 public:
  explicit SimDataProtection(SimMachine& machine) : machine_(machine) {}

  std::optional<std::vector<std::uint8_t>> protect(const std::string& clear) override;
  std::optional<std::string> unprotect(const std::vector<std::uint8_t>& blob) override;

 private:
  // The machine key, created when `create` and there is none yet.
  std::optional<std::vector<std::uint8_t>> machineKey(bool create);

  SimMachine& machine_;
};

namespace sim {
// AES-256-GCM with a 32-byte key: "ZQDP" | 12-byte nonce | cipher text | 16-byte tag.
std::optional<std::vector<std::uint8_t>> sealBytes(const std::vector<std::uint8_t>& key, const std::string& clear);
std::optional<std::string> openBytes(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& blob);
}  // namespace sim

}  // namespace zq
