/*
 * Keeps the simulated machine as one JSON document in memory, backed by a file and a change log
 * beside it. update rewrites the whole file through a temporary file and a rename, and that
 * rewrite also removes the log. patch applies JSON Patch operations and appends them to the log as
 * one line. The log's first line holds the FNV-1a hash of the file it extends, and opening or
 * reloading replays the log only when that hash matches. One mutex guards the document, the
 * version and the log state, and save and appendToLog expect it held.
 */
#include "platform/sim/sim_machine.h"
#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zq {

namespace {

std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Writes `text` to a temporary file beside `path`, flushes it to disk and
// renames it over `path`, so a reader never sees half a document.
void writeAtomically(const std::string& path, const std::string& text, bool durable) {
  static std::atomic<unsigned> counter{0};
  // The process id and the counter keep temporary names apart between processes and between
  // threads of one process.
  std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw SimMachineError("cannot write machine file " + temp + ": " + std::strerror(errno));
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      throw SimMachineError("cannot write machine file " + temp + ": " + std::strerror(err));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // fsync puts the bytes on disk before the rename makes them visible. In Fast mode only close is
  // checked.
  if ((durable && ::fsync(fd) != 0) || ::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    throw SimMachineError("cannot flush machine file " + temp + ": " + std::strerror(err));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    throw SimMachineError("cannot replace machine file " + path + ": " + std::strerror(err));
  }
  if (!durable) return;
  // After a durable rename the directory is synced so the new entry itself lasts. A failure to
  // open or sync it is ignored.
  int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::string fileHash(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

std::string logHeader(const std::string& hash) { return nlohmann::json{{"changes_to", hash}}.dump() + "\n"; }

}  // namespace

std::string SimMachine::changeLogPath(const std::string& machinePath) { return machinePath + ".changes"; }

SimMachine::SimMachine(std::string path, Sync sync) : path_(std::move(path)), sync_(sync) {
  if (path_.empty()) throw SimMachineError("no machine file given");
  std::ifstream probe(path_);
  // When the file cannot be opened, the machine starts as an empty object and is saved at once, so
  // the file exists for the next opener.
  if (!probe) {
    doc_ = nlohmann::json::object();
    save();
  } else {
    probe.close();
    Loaded loaded = load(path_);
    doc_ = std::move(loaded.doc);
    fileHash_ = std::move(loaded.fileHash);
    fileBytes_ = loaded.fileBytes;
    logApplies_ = loaded.logApplies;
  }
}

SimMachine::~SimMachine() {
  std::lock_guard lock(mutex_);
  try {
    // Only a machine that appended folds the log: one that only read leaves the
    // writer's log alone.
    if (logBytes_ > 0) save();
  } catch (const SimMachineError& e) {
    std::fprintf(stderr, "sim machine: the change log could not be folded into the file: %s\n", e.what());
  }
  if (logFd_ >= 0) ::close(logFd_);
}

SimMachine::Loaded SimMachine::load(const std::string& path) {
  auto text = readTextFile(path);
  if (!text) throw SimMachineError("cannot read machine file " + path);
  Loaded out;
  // Parsing without exceptions yields a discarded value on bad JSON, which becomes a
  // SimMachineError naming the file.
  out.doc = nlohmann::json::parse(*text, nullptr, false);
  if (out.doc.is_discarded()) throw SimMachineError("machine file " + path + " is not valid JSON");
  if (!out.doc.is_object()) throw SimMachineError("machine file " + path + " does not hold a JSON object");
  out.fileHash = fileHash(*text);
  out.fileBytes = text->size();
  // The change log applies when it names this file; one left by a rewrite
  // that was cut short names the file before it and is stale.
  auto log = readTextFile(changeLogPath(path));
  if (!log || log->empty()) return out;
  std::size_t start = 0;
  bool first = true;
  while (start < log->size()) {
    std::size_t end = log->find('\n', start);
    if (end == std::string::npos) break;  // a line cut short by a kill: not applied
    auto line = nlohmann::json::parse(log->substr(start, end - start), nullptr, false);
    start = end + 1;
    if (first) {
      first = false;
      // The first line must be an object whose changes_to equals this file's hash. Otherwise the
      // whole log is ignored and the file is taken as it stands.
      if (line.is_discarded() || !line.is_object() || line.value("changes_to", "") != out.fileHash) return out;
      out.logApplies = true;
      continue;
    }
    // A later line that is not valid JSON ends the replay, keeping the lines before it. An
    // operation that parses but does not apply throws instead.
    if (line.is_discarded()) break;
    try {
      out.doc.patch_inplace(line);
    } catch (const nlohmann::json::exception& e) {
      throw SimMachineError("machine file " + path + ": its change log does not apply (" + e.what() + ")");
    }
  }
  return out;
}

nlohmann::json SimMachine::snapshot() const {
  std::lock_guard lock(mutex_);
  return doc_;
}

void SimMachine::inspect(const std::function<void(const nlohmann::json&)>& reader) const {
  std::lock_guard lock(mutex_);
  reader(doc_);
}

void SimMachine::inspectVersion(const std::function<void(const nlohmann::json&, std::uint64_t)>& reader) const {
  std::lock_guard lock(mutex_);
  reader(doc_, version_);
}

std::uint64_t SimMachine::version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

std::uint64_t SimMachine::patch(
    const std::function<nlohmann::json(const nlohmann::json& doc, std::uint64_t version)>& plan) {
  std::lock_guard lock(mutex_);
  nlohmann::json operations;
  try {
    operations = plan(doc_, version_);
    // A null plan or an empty array returns without raising the version or touching the log.
    if (operations.is_null() || (operations.is_array() && operations.empty())) return version_;
    if (operations.size() == 1) {
      doc_.patch_inplace(operations);  // one operation either applies or throws before changing anything
    } else {
      // With several operations the result is built on a copy and then swapped in, so an operation
      // failing midway leaves doc_ unchanged.
      nlohmann::json next = doc_.patch(operations);
      doc_ = std::move(next);
    }
  } catch (const nlohmann::json::exception& e) {
    throw SimMachineError("machine file " + path_ + ": a change does not apply (" + e.what() + ")");
  }
  ++version_;
  // Each plan is dumped on one line, with invalid UTF-8 replaced, so load can split the log on
  // newlines into whole patches.
  appendToLog(operations.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  // Fold the log in once it outgrows the file: amortised, a change costs its own size.
  if (logBytes_ > std::max<std::size_t>(std::size_t{4} << 20, 2 * fileBytes_)) save();
  return version_;
}

void SimMachine::appendToLog(const std::string& line) {
  const std::string logPath = changeLogPath(path_);
  if (logFd_ < 0) {
    // On the first append the log is truncated and given a fresh header, unless the log on disk
    // already names the current file. In that case the new lines follow the existing ones.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (logApplies_ ? 0 : O_TRUNC);
    logFd_ = ::open(logPath.c_str(), flags, 0600);
    if (logFd_ < 0) throw SimMachineError("cannot write change log " + logPath + ": " + std::strerror(errno));
    if (!logApplies_) {
      const std::string header = logHeader(fileHash_);
      if (::write(logFd_, header.data(), header.size()) != static_cast<ssize_t>(header.size()))
        throw SimMachineError("cannot write change log " + logPath + ": " + std::strerror(errno));
      logApplies_ = true;
    }
  }
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(logFd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw SimMachineError("cannot write change log " + logPath + ": " + std::strerror(errno));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  logBytes_ += line.size();
}

void SimMachine::update(const std::function<void(nlohmann::json&)>& change) {
  std::lock_guard lock(mutex_);
  // The change works on a copy, so a member of an unexpected kind in a
  // hand-written file fails the one change and leaves the document whole.
  nlohmann::json next = doc_;
  try {
    change(next);
  } catch (const nlohmann::json::exception& e) {
    throw SimMachineError("machine file " + path_ + ": unexpected content (" + e.what() + ")");
  }
  doc_ = std::move(next);
  ++version_;
  // Each update rewrites the whole file, which also folds in any pending log lines.
  save();
}

void SimMachine::reload() {
  // The file is read before the lock is taken, so a slow read does not hold up other callers.
  Loaded loaded = load(path_);
  std::lock_guard lock(mutex_);
  doc_ = std::move(loaded.doc);
  fileHash_ = std::move(loaded.fileHash);
  fileBytes_ = loaded.fileBytes;
  // The next patch reopens the log and, going by logApplies_, either appends to it or starts it
  // over.
  if (logFd_ >= 0) ::close(logFd_);
  logFd_ = -1;
  logApplies_ = loaded.logApplies;
  logBytes_ = 0;
  ++version_;
}

void SimMachine::save() {
  const std::string text = doc_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  writeAtomically(path_, text, sync_ == Sync::Durable);
  fileHash_ = fileHash(text);
  fileBytes_ = text.size();
  // The file holds every change now; a log left by a kill between the rename
  // and this removal names the file before and is ignored.
  if (logFd_ >= 0) {
    ::close(logFd_);
    logFd_ = -1;
  }
  // The log is removed when it belonged to the file or this object wrote to it. A log that already
  // failed to match is left in place and ignored again on load.
  if (logApplies_ || logBytes_ > 0) ::unlink(changeLogPath(path_).c_str());
  logApplies_ = false;
  logBytes_ = 0;
}

void SimMachine::seedFrom(const std::string& templatePath, const std::string& path) {
  // An existing machine file is never overwritten. The template is loaded with its own change log
  // replayed and written out without one.
  if (std::ifstream(path)) return;
  nlohmann::json doc = load(templatePath).doc;
  writeAtomically(path, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), true);
}

std::optional<std::string> SimMachine::pathFromCommandLine(const std::vector<std::string>& args) {
  // "--machine PATH" is searched across all arguments before "--machine=PATH". A trailing
  // "--machine" with no value is ignored.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--machine") return args[i + 1];
  }
  for (const auto& a : args) {
    if (a.rfind("--machine=", 0) == 0) return a.substr(10);
  }
  // An empty ZQ_SIM_MACHINE counts as unset.
  if (const char* env = std::getenv("ZQ_SIM_MACHINE"); env && *env) return std::string(env);
  return std::nullopt;
}

}  // namespace zq
