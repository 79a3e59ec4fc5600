/*
 * Hands SIGTERM, SIGINT, SIGHUP and SIGUSR1 to the event loop: the async handler only writes the
 * signal number as one byte into a non-blocking pipe, a reader thread reads those bytes, and each
 * one becomes a queued call that runs the callback on this object's thread.
 */
#include "ui/process_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/diag_log.h"

namespace zq {

namespace {

// One pipe shared by the handler and every instance; it is created only once.
int pipeFds[2] = {-1, -1};

void onSignalArrived(int signal) {
  // The handler may interrupt code that reads errno, so the value is restored after write().
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  if (pipeFds[1] >= 0) [[maybe_unused]] auto n = ::write(pipeFds[1], &number, 1);
  errno = saved;
}

}  // namespace

const int ProcessSignals::kHandled[4] = {SIGTERM, SIGINT, SIGHUP, SIGUSR1};

ProcessSignals::ProcessSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
  // Without a pipe no reader starts and no handlers are installed, so these signals keep their
  // default action.
  if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    logError(std::string("signals: no pipe for the signal handler: ") + std::strerror(errno) +
             "; SIGTERM and SIGINT end the client without its exit steps");
    return;
  }
  reader_ = std::thread([this] { readPipe(); });
  struct sigaction action {};
  action.sa_handler = onSignalArrived;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : kHandled) {
    if (::sigaction(s, &action, nullptr) != 0) logWarn("signals: cannot handle signal " + std::to_string(s));
  }
}

ProcessSignals::~ProcessSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int s : kHandled) ::sigaction(s, &action, nullptr);
  if (reader_.joinable()) {
    const unsigned char stop = 0;  // no signal has the number 0
    [[maybe_unused]] auto n = ::write(pipeFds[1], &stop, 1);
    reader_.join();
  }
}

void ProcessSignals::readPipe() {
  pollfd wait{pipeFds[0], POLLIN, 0};
  for (;;) {
    unsigned char number = 0;
    // The read end is non-blocking: EAGAIN means the pipe is empty, so the thread waits in poll()
    // until data arrives.
    const ssize_t n = ::read(pipeFds[0], &number, 1);
    if (n < 0 && errno == EAGAIN) {
      ::poll(&wait, 1, -1);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n != 1 || number == 0) return;
    // Queued on this object's thread, so logging and the callback run in the event loop and never
    // in the reader thread.
    QMetaObject::invokeMethod(
        this,
        [this, number] {
          logInfo("signal " + std::to_string(number) + " received");
          if (onSignal_) onSignal_(number);
        },
        Qt::QueuedConnection);
  }
}

}  // namespace zq
