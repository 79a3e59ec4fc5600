#pragma once
// Signals the Linux client answers on its own thread: SIGTERM, SIGINT and
// SIGHUP (the session ends, the terminal closes, the process is asked to end)
// run the exit steps; SIGUSR1 (another start of the client) brings the main
// window forward. The handler only writes the signal's number into a pipe; a
// reader thread hands it to the event loop as a queued call, which even the
// restricted loop of a blocking call delivers (the session's end does not
// wait for a stalled request).
#include <QObject>
#include <functional>
#include <thread>

namespace zq {

class ProcessSignals : public QObject {
 public:
  explicit ProcessSignals(std::function<void(int signal)> onSignal);
  ~ProcessSignals() override;
  ProcessSignals(const ProcessSignals&) = delete;
  ProcessSignals& operator=(const ProcessSignals&) = delete;

  static const int kHandled[4];

 private:
  void readPipe();

  std::function<void(int)> onSignal_;
  std::thread reader_;
};

}  // namespace zq
