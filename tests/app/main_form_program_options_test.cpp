/*
 * Checks that command-line arguments become program options and that the deployment file is looked
 * up in the right places. parseProgramOptions returns an empty result and writes a message into
 * why when an argument is wrong or unknown. findDefaultDeployment is given the executable's
 * folder, a source tree folder and an existence test, and returns the first deploy/demo.ini it
 * finds, or an empty string. installedDeployment only takes the path given as an option or the
 * file in the program folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "app/program_options.h"

namespace zq {
namespace {

TEST(ProgramOptions, ReadsEveryOptionAndRejectsWhatItCannotUse) {
  std::string why;
  // Options can come in any order; --press-hotkey can repeat, and each use adds one key and delay
  // pair in the order given.
  auto o = parseProgramOptions({"--deploy", "d.ini", "--machine", "m.json", "--auto-login", "demo", "demo123",
                                "--screenshot", "s.png", "--screenshot-delay", "2500", "--press-hotkey", "F6", "9000",
                                "--press-hotkey", "END", "40000", "--screenshot-window", "advanced", "--auto-connect"},
                               &why);
  ASSERT_TRUE(o) << why;
  EXPECT_EQ(o->deployPath, "d.ini");
  EXPECT_EQ(o->machinePath, "m.json");
  EXPECT_EQ(o->screenshotPath, "s.png");
  EXPECT_EQ(o->screenshotDelayMs, 2500);
  ASSERT_TRUE(o->autoLogin);
  EXPECT_EQ(o->autoLogin->second, "demo123");
  EXPECT_TRUE(o->autoConnect);
  // With no arguments parsing succeeds and autoConnect is false.
  EXPECT_FALSE(parseProgramOptions({}, &why)->autoConnect);
  EXPECT_EQ(o->hotkeyPresses, (std::vector<std::pair<std::string, int>>{{"F6", 9000}, {"END", 40000}}));
  EXPECT_EQ(o->screenshotWindow, "advanced");

  struct Bad {
    std::vector<std::string> args;
    const char* why;
  };
  // Each wrong argument list has to fail with exactly the message shown, including the offending
  // value quoted.
  for (const Bad& bad : {Bad{{"--deploy"}, "--deploy needs a value"},
                         Bad{{"--auto-login", "demo"}, "--auto-login needs a user name and a password"},
                         Bad{{"--screenshot-delay", "soon"}, "--screenshot-delay needs milliseconds, not 'soon'"},
                         Bad{{"--press-hotkey", "F6"}, "--press-hotkey needs a key name and milliseconds"},
                         Bad{{"--press-hotkey", "F6", "x"}, "--press-hotkey needs milliseconds, not 'x'"},
                         Bad{{"--screenshot-window", "about"}, "--screenshot-window takes advanced or password"},
                         Bad{{"--verbose"}, "unknown option '--verbose'"}}) {
    EXPECT_FALSE(parseProgramOptions(bad.args, &why));
    EXPECT_EQ(why, bad.why);
  }
}

TEST(ProgramOptions, DefaultDeploymentIsFoundAboveTheExecutableThenInTheSourceTree) {
  std::set<std::string> files = {"/src/tree/deploy/demo.ini"};
  auto exists = [&files](const std::string& p) { return files.count(p) > 0; };
  // The file sits in /src/tree, an ancestor of the executable's folder, so it is found even though
  // no source tree is given.
  EXPECT_EQ(findDefaultDeployment("/src/tree/build/h7/src/ui", "", exists), "/src/tree/deploy/demo.ini");
  // The executable's folder and its ancestors hold no file, so the lookup falls back to the source
  // tree.
  EXPECT_EQ(findDefaultDeployment("/opt/client", "/src/tree", exists), "/src/tree/deploy/demo.ini");
  // With neither place holding the file, the result is an empty string.
  EXPECT_EQ(findDefaultDeployment("/opt/client", "", exists), "");
  files.insert("/opt/client/deploy/demo.ini");
  // Once both places hold a file, the one found from the executable wins over the source tree.
  EXPECT_EQ(findDefaultDeployment("/opt/client", "/src/tree", exists), "/opt/client/deploy/demo.ini");
}

// The Windows client runs as administrator: a deploy\demo.ini that a standard
// user put in a folder above the program is never taken.
TEST(ProgramOptions, WindowsDeploymentComesOnlyFromTheOptionOrTheProgramFolder) {
  // Both files lie in or above the program folder but are not the folder file, and neither is ever
  // returned.
  std::set<std::string> files = {"/users/u/deploy/demo.ini", "/users/u/client/deploy/demo.ini"};
  auto exists = [&files](const std::string& p) { return files.count(p) > 0; };
  const std::string folderFile = "/users/u/client/deployment.ini";
  // With no option and no folder file, the result is an empty string.
  EXPECT_EQ(installedDeployment("", folderFile, exists), "");
  // An explicit path is returned as it is, even though the existence test does not know it.
  EXPECT_EQ(installedDeployment("/d/my.ini", folderFile, exists), "/d/my.ini");
  files.insert(folderFile);
  // The folder file is taken once it exists, but the option still wins over it, as the next check
  // shows.
  EXPECT_EQ(installedDeployment("", folderFile, exists), folderFile);
  EXPECT_EQ(installedDeployment("/d/my.ini", folderFile, exists), "/d/my.ini");
}

}  // namespace
}  // namespace zq
