/*
 * Turns the command line into ProgramOptions in a single pass over the arguments. It stops at the
 * first unknown option or at the first missing or bad value. It also picks the deployment file,
 * either by searching up from the executable folder and then the source folder, or by taking the
 * explicit option or the installed file. The existence test comes from the caller.
 */
#include "app/program_options.h"

#include <filesystem>

#include "core/convert.h"
#include "platform/text_file.h"

namespace zq {

std::optional<ProgramOptions> parseProgramOptions(const std::vector<std::string>& args, std::string* error) {
  ProgramOptions options;
  // Writes the reason only when `error` is not null, and always yields nullopt.
  auto fail = [error](std::string why) -> std::optional<ProgramOptions> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // value(n) is true when at least n more arguments follow position i. For example, with args
    // {"--deploy"}, i is 0 and value(1) tests 1 < 1, which is false.
    auto value = [&](std::size_t n) { return i + n < args.size(); };
    if (a == "--deploy" || a == "--machine" || a == "--screenshot" || a == "--screenshot-delay" ||
        a == "--route-type") {
      if (!value(1)) return fail(a + " needs a value");
      // The pre-increment consumes the value, so the loop does not read it again as an option.
      const std::string& v = args[++i];
      if (a == "--deploy") options.deployPath = v;
      else if (a == "--route-type") options.routeType = v;
      else if (a == "--machine") options.machinePath = v;
      else if (a == "--screenshot") options.screenshotPath = v;
      else if (!isInteger(v) || strToInt(v) < 0) return fail("--screenshot-delay needs milliseconds, not '" + v + "'");
      else options.screenshotDelayMs = strToInt(v);
    } else if (a == "--auto-connect") {
      options.autoConnect = true;
    } else if (a == "--calls-on-window-thread") {
      options.callsOnWindowThread = true;
    } else if (a == "--press-hotkey") {
      if (!value(2)) return fail("--press-hotkey needs a key name and milliseconds");
      const std::string& ms = args[i + 2];
      if (!isInteger(ms) || strToInt(ms) < 0) return fail("--press-hotkey needs milliseconds, not '" + ms + "'");
      // Repeats append to the list, so "--press-hotkey F6 500" adds ("F6", 500). The key name is
      // not checked here.
      options.hotkeyPresses.emplace_back(args[i + 1], strToInt(ms));
      i += 2;
    } else if (a == "--screenshot-window") {
      if (!value(1)) return fail(a + " needs a value");
      const std::string& v = args[++i];
      if (v != "advanced" && v != "password") return fail("--screenshot-window takes advanced or password");
      options.screenshotWindow = v;
    } else if (a == "--auto-login") {
      if (!value(2)) return fail("--auto-login needs a user name and a password");
      // A later --auto-login replaces an earlier one. Single-value options also keep their last
      // value.
      options.autoLogin = std::make_pair(args[i + 1], args[i + 2]);
      i += 2;
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  return options;
}

std::string findDefaultDeployment(const std::string& exeDir, const std::string& sourceDir,
                                  const std::function<bool(const std::string&)>& exists) {
  namespace fs = std::filesystem;
  const fs::path relative = fs::path("deploy") / "demo.ini";
  if (!exeDir.empty()) {
    fs::path dir = pathFromUtf8(exeDir);
    // At most five folders are tried: the executable's folder and four parents. From
    // /a/b/build/bin it tries bin, build, b, a and then /.
    for (int up = 0; up < 5 && !dir.empty(); ++up) {
      const fs::path candidate = dir / relative;
      if (exists(utf8FromPath(candidate))) return utf8FromPath(candidate);
      // At the root, parent_path() returns the same path, so the search stops instead of testing
      // the same candidate again.
      if (dir == dir.parent_path()) break;
      dir = dir.parent_path();
    }
  }
  if (!sourceDir.empty()) {
    const fs::path candidate = pathFromUtf8(sourceDir) / relative;
    if (exists(utf8FromPath(candidate))) return utf8FromPath(candidate);
  }
  return {};
}

std::string installedDeployment(const std::string& deployOption, const std::string& folderFile,
                                const std::function<bool(const std::string&)>& exists) {
  // An explicit --deploy is returned without any existence check.
  if (!deployOption.empty()) return deployOption;
  return exists(folderFile) ? folderFile : std::string();
}

}  // namespace zq
