#include "platform/sim/sim_machine.h"
#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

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
  int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

SimMachine::SimMachine(std::string path, Sync sync) : path_(std::move(path)), sync_(sync) {
  if (path_.empty()) throw SimMachineError("no machine file given");
  std::ifstream probe(path_);
  if (!probe) {
    doc_ = nlohmann::json::object();
    save();
  } else {
    doc_ = load(path_);
  }
}

nlohmann::json SimMachine::load(const std::string& path) {
  auto text = readTextFile(path);
  if (!text) throw SimMachineError("cannot read machine file " + path);
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded()) throw SimMachineError("machine file " + path + " is not valid JSON");
  if (!doc.is_object()) throw SimMachineError("machine file " + path + " does not hold a JSON object");
  return doc;
}

nlohmann::json SimMachine::snapshot() const {
  std::lock_guard lock(mutex_);
  return doc_;
}

void SimMachine::inspect(const std::function<void(const nlohmann::json&)>& reader) const {
  std::lock_guard lock(mutex_);
  reader(doc_);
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
  save();
}

void SimMachine::reload() {
  nlohmann::json doc = load(path_);
  std::lock_guard lock(mutex_);
  doc_ = std::move(doc);
}

void SimMachine::save() {
  writeAtomically(path_, doc_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), sync_ == Sync::Durable);
}

void SimMachine::seedFrom(const std::string& templatePath, const std::string& path) {
  if (std::ifstream(path)) return;
  nlohmann::json doc = load(templatePath);
  writeAtomically(path, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), true);
}

std::optional<std::string> SimMachine::pathFromCommandLine(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--machine") return args[i + 1];
  }
  for (const auto& a : args) {
    if (a.rfind("--machine=", 0) == 0) return a.substr(10);
  }
  if (const char* env = std::getenv("ZQ_SIM_MACHINE"); env && *env) return std::string(env);
  return std::nullopt;
}

}  // namespace zq
