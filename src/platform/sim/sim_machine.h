#pragma once
// The simulated Windows machine: its whole state (registry, phonebook and VPN
// servers, echo behaviour, network tables, services, atoms, browser cache, ...)
// is one JSON document on disk. A change is written back at once, so that it
// outlives the client being killed, and another SimMachine opened on the file
// sees it: `update` rewrites the whole file atomically; `patch` appends its
// small change to a change log beside the file (`<file>.changes`), which a
// later opening replays and a whole rewrite folds into the file again.
// Thread-safe: one mutex guards the document.
#include <cstdint>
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
  // Folds the change log into the file.
  ~SimMachine();
  SimMachine(const SimMachine&) = delete;
  SimMachine& operator=(const SimMachine&) = delete;

  const std::string& path() const { return path_; }

  // A copy of the current document.
  nlohmann::json snapshot() const;
  // Reads the document under the lock.
  void inspect(const std::function<void(const nlohmann::json&)>& reader) const;
  // The same, with the document's version (see version()).
  void inspectVersion(const std::function<void(const nlohmann::json&, std::uint64_t version)>& reader) const;
  // Changes the document under the lock and writes it back atomically.
  // Throws SimMachineError when the change meets a member of the wrong kind
  // (nothing changes) or the file cannot be written (the change stays in memory
  // and reaches the file with the next write).
  void update(const std::function<void(nlohmann::json&)>& change);
  // Plans JSON Patch operations (RFC 6902) from the current document and
  // applies them in place, under one lock; the operations are appended to the
  // change log (one line, no whole rewrite: a change to one row of a table of
  // thousands costs one row). An empty plan changes nothing. Throws
  // SimMachineError when an operation does not apply (nothing changes) or the
  // log cannot be written. Appends are not flushed to disk: they outlive the
  // process, not a power cut. Returns the version after the change.
  std::uint64_t patch(const std::function<nlohmann::json(const nlohmann::json& doc, std::uint64_t version)>& plan);
  // Counts the changes seen by this SimMachine (update, patch, reload).
  std::uint64_t version() const;
  // Re-reads the file and its change log (picks up changes made by another SimMachine).
  void reload();

  // The change log beside a machine file.
  static std::string changeLogPath(const std::string& machinePath);

  // Copies a template machine (such as deploy/demo-machine.json) to `path`
  // when there is no machine file there yet, so the template itself is never
  // written to. Throws SimMachineError when the copy fails.
  static void seedFrom(const std::string& templatePath, const std::string& path);

  // The machine file named on the command line ("--machine PATH"), else the
  // environment variable ZQ_SIM_MACHINE; nullopt when neither is given.
  static std::optional<std::string> pathFromCommandLine(const std::vector<std::string>& args);

 private:
  struct Loaded {
    nlohmann::json doc;
    std::string fileHash;  // of the file's bytes: the change log names the file it applies to
    std::size_t fileBytes = 0;
    bool logApplies = false;
  };
  static Loaded load(const std::string& path);
  void save();  // with mutex_ held; folds the change log in
  void appendToLog(const std::string& line);  // with mutex_ held

  std::string path_;
  Sync sync_;
  mutable std::mutex mutex_;
  nlohmann::json doc_;
  std::uint64_t version_ = 0;
  std::string fileHash_;
  std::size_t fileBytes_ = 0;
  int logFd_ = -1;
  bool logApplies_ = false;  // the change log on disk belongs to the file as it is
  std::size_t logBytes_ = 0;
};

}  // namespace zq
