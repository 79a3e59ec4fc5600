#pragma once
// The simulated Windows machine: its whole state (registry, phonebook and VPN
// servers, echo behaviour, network tables, services, atoms, browser cache, ...)
// is one JSON document on disk. Every change is written back atomically, so the
// file always parses and another SimMachine opened on it sees the change.
// Thread-safe: one mutex guards the document.
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zq {

class SimMachineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SimMachine {
 public:
  // Durable: each write-back is flushed to disk (fsync) before the rename.
  // Fast: the rename alone, still atomic for readers; for tests, where a
  // power cut does not matter and hundreds of writes would wait on the disk.
  enum class Sync { Durable, Fast };

  // Opens the machine file. A missing file starts an empty machine, written at
  // once; a file that cannot be read or parsed throws SimMachineError with a
  // message naming the file.
  explicit SimMachine(std::string path, Sync sync = Sync::Durable);

  const std::string& path() const { return path_; }

  // A copy of the current document.
  nlohmann::json snapshot() const;
  // Reads the document under the lock.
  void inspect(const std::function<void(const nlohmann::json&)>& reader) const;
  // Changes the document under the lock and writes it back atomically.
  // Throws SimMachineError when the change meets a member of the wrong kind
  // (nothing changes) or the file cannot be written (the change stays in memory
  // and reaches the file with the next write).
  void update(const std::function<void(nlohmann::json&)>& change);
  // Re-reads the file (picks up changes made by another SimMachine).
  void reload();

  // Copies a template machine (such as deploy/demo-machine.json) to `path`
  // when there is no machine file there yet, so the template itself is never
  // written to. Throws SimMachineError when the copy fails.
  static void seedFrom(const std::string& templatePath, const std::string& path);

  // The machine file named on the command line ("--machine PATH"), else the
  // environment variable ZQ_SIM_MACHINE; nullopt when neither is given.
  static std::optional<std::string> pathFromCommandLine(const std::vector<std::string>& args);

 private:
  static nlohmann::json load(const std::string& path);
  void save();  // with mutex_ held

  std::string path_;
  Sync sync_;
  mutable std::mutex mutex_;
  nlohmann::json doc_;
};

}  // namespace zq
