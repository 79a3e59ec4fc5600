#pragma once
// Signals the Linux client answers on its own thread: SIGTERM, SIGINT and
// SIGHUP (the session ends, the terminal closes, the process is asked to end)
// run the exit steps; SIGUSR1 (another start of the client) brings the main
// window forward. The handler only writes the signal's number into a pipe;
// the event loop reads it and calls `onSignal`.
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace zq {

class ProcessSignals : public QObject {
 public:
  explicit ProcessSignals(std::function<void(int signal)> onSignal);
  ~ProcessSignals() override;
  ProcessSignals(const ProcessSignals&) = delete;
  ProcessSignals& operator=(const ProcessSignals&) = delete;

  static const int kHandled[4];

 private:
  void readPending();

  std::function<void(int)> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zq
