#pragma once
// What every window's logic is handed at construction: the platform seams, the
// user-interface scheduler, the boxes, the process-wide values and the main
// window's controls and timers. Built once by the program entry (or by a test).
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "core/deployment.h"
#include "core/dialogs.h"
#include "core/language.h"
#include "controls/main_controls.h"
#include "core/option_flags.h"
#include "core/session.h"
#include "core/shell.h"
#include "platform/platform.h"
#include "platform/scheduler.h"

namespace zq {

// The application title before a language is chosen (start-up failure boxes).
inline constexpr const char* kStartupAppTitle = TextKey("app.title").row().simplified.data();

struct AppContext {
  AppContext(Platform& platform, Scheduler& scheduler, Dialogs& dialogs, TrayIcon& tray,
             const DeploymentSettings& deployment, std::uint32_t randomSeed = std::random_device{}())
      : platform(platform), scheduler(scheduler), dialogs(dialogs), tray(tray), deployment(deployment),
        texts(session, *platform.charMapping), timers(scheduler), random(randomSeed) {}

  Platform& platform;
  Scheduler& scheduler;
  Dialogs& dialogs;
  TrayIcon& tray;
  const DeploymentSettings& deployment;

  Session session;
  Texts texts;
  OptionFlags options;
  MainControls main;
  MainTimers timers;
  std::mt19937 random;  // seeded once at start-up
  // The version an operator's build was given; empty for the demo build.
  std::string buildVersion;

  // The application title, in the current language.
  std::string appTitle() const { return texts.text("app.title"); }
  // The about box's text: the title, with this build's version in place of
  // the title's own when the build was given one.
  std::string aboutText() const {
    std::string title = appTitle();
    constexpr std::string_view titleVersion = "v2020.5";
    if (buildVersion.empty() || !title.ends_with(titleVersion)) return title;
    return title.substr(0, title.size() - titleVersion.size()) + "v" + buildVersion;
  }
};

}  // namespace zq
