#pragma once
// The client's command line. Besides the files it runs on (deployment settings,
// simulated machine) it knows two test aids for unattended runs under a virtual
// display: a screenshot of the main window and a login without typing, and
// a key press on the simulated machine.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zq {

struct ProgramOptions {
  std::string deployPath;   // --deploy FILE
  std::string machinePath;  // --machine FILE (else ZQ_SIM_MACHINE)
  // Test aids.
  std::string screenshotPath;  // --screenshot FILE: save the main window, then close it
  int screenshotDelayMs = 6000;  // --screenshot-delay MS
  std::optional<std::pair<std::string, std::string>> autoLogin;  // --auto-login USER PASS
  bool autoConnect = false;  // --auto-connect: press the connect button once the main window shows
  // --route-type NAME: choose that route type (a section of the route sets) in
  // the route type box, which the window does not show, before connecting.
  std::string routeType;
  // --press-hotkey KEY MS: the simulated user presses KEY ("F6", "HOME", ...) MS
  // after the main window shows; repeatable.
  std::vector<std::pair<std::string, int>> hotkeyPresses;
  // --screenshot-window advanced|password: the screenshot shows that window,
  // opened from its menu item, instead of the main window.
  std::string screenshotWindow;
  // --calls-on-window-thread: requests, look-ups, echoes and the hang-up wait
  // block the window's thread itself instead of waiting for it off that thread
  // (the windows then freeze while they last), to measure what the blocking
  // call's wait changes.
  bool callsOnWindowThread = false;
};

// Parses the arguments after the program name; on an unknown option or a
// missing value returns nullopt and says why in `error`.
std::optional<ProgramOptions> parseProgramOptions(const std::vector<std::string>& args, std::string* error);

// The Linux test client's deployment file when none is given: deploy/demo.ini
// in the executable's folder or one of its parent folders (a build tree inside
// the source tree), then in `sourceDir`. Empty when there is none.
std::string findDefaultDeployment(const std::string& exeDir, const std::string& sourceDir,
                                  const std::function<bool(const std::string&)>& exists);

// The Windows client's deployment file: `--deploy`, else deployment.ini in the
// program's own folder (`folderFile`), else empty. It never looks in a parent
// folder: the client runs as administrator, and a standard user can create
// folders above a program that is not installed under Program Files.
std::string installedDeployment(const std::string& deployOption, const std::string& folderFile,
                                const std::function<bool(const std::string&)>& exists);

}  // namespace zq
