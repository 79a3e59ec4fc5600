#pragma once
// The logic of one program run, put together: the line list and the area
// controls, the ping test window, the latency test, the dialer components and
// the connection, and the main window's life cycle over them. Toolkit-free; the
// program entry adds the windows and the login.
#include <functional>
#include <memory>

#include "core/app_context.h"
#include "app/main_form.h"
#include "catalogue/catalogue_form.h"
#include "catalogue/latency_test.h"
#include "catalogue/line_list.h"
#include "catalogue/ping_form.h"
#include "connection/connection_form.h"
#include "connection/connection_requests.h"
#include "connection/connection_steps.h"
#include "connection/ras_components.h"
#include "service/code_page_http.h"

namespace zq {

class ProgramParts {
 public:
  // `runLogin` shows the login window modally; `shell` is the main window's.
  ProgramParts(AppContext& ctx, std::function<void()> runLogin, MainFormShell shell,
               MainFormLaterSteps& later, ConnectionSteps& connectionSteps);
  ~ProgramParts();
  ProgramParts(const ProgramParts&) = delete;
  ProgramParts& operator=(const ProgramParts&) = delete;

  AppContext& ctx;
  LineList lineList;
  PingForm pingForm;
  CatalogueForm catalogue;
  LatencyTest latency;
  MainForm mainForm;

  // Made right after the login while the main window is created, gone at exit.
  RasComponents* ras() { return ras_.get(); }
  ConnectionForm* connection() { return connection_.get(); }

  // The client every service request goes through: it speaks the service's
  // code page (the password change and any later request use it too).
  HttpClient& serviceHttp() { return serviceHttp_; }

  // The connection's handlers; nothing before the dialer exists.
  void onConnectButtonClick();
  void onDisconnectButtonClick();
  bool vpnConnected() const;

 private:
  MainFormParts mainFormParts(std::function<void()> runLogin);
  void createDialer();
  void destroyDialer();

  ConnectionSteps& connectionSteps_;
  CodePageHttp serviceHttp_;  // every service request goes through the code page
  HttpConnectionRequests requests_;
  std::unique_ptr<RasComponents> ras_;
  std::unique_ptr<ConnectionForm> connection_;
};

}  // namespace zq
