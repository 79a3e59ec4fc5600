#pragma once
// A login window's logic over a simulated machine, the libcurl client and the
// reference main node on loopback, in virtual time. Boxes and tray notices are
// recorded; the update notice answers as the test says.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/fake_dialogs.h"
#include "support/fake_tray.h"
#include "support/short_timeouts.h"
#include "support/temp_machine_file.h"
#include "core/app_context.h"
#include "app/login_form.h"
#include "app/update_notice.h"
#include "platform/curl/curl_http_client.h"
#include "platform/sim/sim_platform.h"
#include "platform/virtual_scheduler.h"
#include "ref_node.h"
#include "support/demo_files.h"

namespace zq::logintest {

inline refnode::NodeConfig demoNodeConfig() {
  std::string error;
  auto c = refnode::NodeConfig::load(sourceDir() + "/deploy/demo-node.json", &error);
  if (!c) throw std::runtime_error("demo-node.json: " + error);
  return *c;
}

enum class NoticeAnswer { Later, Download };

// One program run: a machine, a context, a login window's logic.
class LoginRun {
 public:
  LoginRun(const TempMachineFile& file, const DeploymentSettings& deployment)
      : machine_(file.path()), sim_(makeSimPlatform(machine_, scheduler)), platform_(withHttp(sim_->platform())),
        ctx(platform_, scheduler, dialogs, tray, deployment, 7) {
    platform_.registry->createKey(Hive::LocalMachine, "SOFTWARE");
    LoginShell shell;
    shell.close = [this] { ++closes; };
    shell.showUpdateNotice = [this] {
      ++notices;
      UpdateNoticeForm notice(ctx, [this] { ++noticeCloses; });
      notice.onShow();
      noticeTexts = notice.caption.text() + "|" + notice.downloadButton.text() + "|" + notice.laterButton.text();
      if (answer == NoticeAnswer::Download) notice.onDownloadButtonClick();
      else notice.onLaterButtonClick();
    };
    shell.navigateBanner = [this](const std::string& url) { banner = url; };
    shell.setAppTitle = [this](const std::string& t) { appTitle = t; };
    requests_ = LoginRequests::over(http, *platform_.codePage);
    form = std::make_unique<LoginForm>(ctx, requests_, std::move(shell));
  }

  // Replaces the service requests (before the first use of `form`).
  void useRequests(LoginRequests requests) {
    LoginShell shell;
    shell.close = [this] { ++closes; };
    form = std::make_unique<LoginForm>(ctx, std::move(requests), std::move(shell));
  }

  std::vector<std::string> openedUrls() {
    std::vector<std::string> urls;
    machine_.inspect([&](const nlohmann::json& doc) {
      if (doc.contains("opened_urls"))
        for (const auto& u : doc["opened_urls"]) urls.push_back(u.is_string() ? u.get<std::string>() : u.dump());
    });
    return urls;
  }

  std::string clipboard() {
    std::string text;
    machine_.inspect([&](const nlohmann::json& doc) { text = doc.value("clipboard", ""); });
    return text;
  }

  Registry& registry() { return *platform_.registry; }

  VirtualScheduler scheduler;
  FakeDialogs dialogs;
  FakeTray tray;
  NoticeAnswer answer = NoticeAnswer::Later;
  int closes = 0;
  int notices = 0;
  int noticeCloses = 0;
  std::string noticeTexts;
  std::string banner;
  std::string appTitle;

 private:
  Platform withHttp(Platform p) {
    p.http = &http;
    return p;
  }
  SimMachine machine_;
  std::unique_ptr<SimPlatform> sim_;
  CurlHttpClient curl_;

 public:
  ShortTimeoutHttp http{curl_};

 private:
  Platform platform_;
  LoginRequests requests_;

 public:
  AppContext ctx;
  std::unique_ptr<LoginForm> form;
};

// A reference node on an ephemeral loopback port, with the deployment pointing
// at it (the fallback node is a closed port unless a second node is started).
class NodeUnderTest {
 public:
  explicit NodeUnderTest(refnode::NodeConfig config = demoNodeConfig())
      : deployment(demoDeployment()), node(std::move(config), deployment) {
    if (!node.start(0)) throw std::runtime_error("reference node did not start");
    deployment.primaryNode = node.hostPort();
    deployment.fallbackNode = "127.0.0.1:1";
  }
  DeploymentSettings deployment;
  refnode::RefNode node;
};

}  // namespace zq::logintest
