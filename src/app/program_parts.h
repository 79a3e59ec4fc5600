#pragma once
// The logic of one program run, put together: the line list and the area
// controls, the ping test window, the latency test, the dialer components and
// the connection, and the main window's life cycle over them. Toolkit-free; the
// program entry adds the windows and the login.
#include <functional>
#include <memory>

#include "core/app_context.h"
#include "app/main_form.h"
#include "catalogue/line_selection.h"
#include "catalogue/latency_checks.h"
#include "catalogue/line_list.h"
#include "catalogue/ping_form.h"
#include "app/connection_controls.h"
#include "app/network_watch.h"
#include "connection/connection.h"
#include "connection/connection_requests.h"
#include "connection/ras_components.h"
#include "netconfig/network_session.h"
#include "service/code_page_http.h"

namespace zq {

// What the program's option work gives the main window and the connection
// (both store the options through the same store).
struct OptionParts {
  MainFormOptions mainForm;
  ConnectionHooks connection;
};

class ProgramParts {
 public:
  // `runLogin` shows the login window modally; `shell` is the main window's.
  ProgramParts(AppContext& ctx, std::function<void()> runLogin, MainFormShell shell, NetworkSession& network,
               OptionParts options);
  ~ProgramParts();
  ProgramParts(const ProgramParts&) = delete;
  ProgramParts& operator=(const ProgramParts&) = delete;

  AppContext& ctx;
  LineList lineList;
  PingForm pingForm;
  LineSelection lineSelection;
  LatencyChecks latency;
  MainForm mainForm;

  // Made right after the login while the main window is created, gone at exit.
  RasComponents* ras() { return ras_.get(); }
  Connection* connection() { return connection_.get(); }

  // The client every service request goes through: it speaks the service's
  // code page (the password change and any later request use it too).
  HttpClient& serviceHttp() { return serviceHttp_; }

  // The connection's handlers; nothing before the dialer exists.
  void onConnectButtonClick();
  void onDisconnectButtonClick();
  bool vpnConnected() const;

 private:
  // Built while the members are made: it reads the constructor's `options`.
  MainFormParts mainFormParts(std::function<void()> runLogin, const OptionParts& options);
  void createDialer();
  void destroyDialer();

  NetworkSession& network_;
  OptionParts options_;
  ConnectionControls connectionControls_;
  CodePageHttp serviceHttp_;  // every service request goes through the code page
  HttpConnectionRequests requests_;
  std::unique_ptr<RasComponents> ras_;
  std::unique_ptr<Connection> connection_;
  // Holds the lock through the network changes the system makes by itself;
  // started with the dialer, once the main window exists.
  NetworkWatch networkWatch_;
};

}  // namespace zq
