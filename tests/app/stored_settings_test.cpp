// Values in the settings store that another program or an older version may
// have left: the wrong type, out of range, far too long. The login window
// still opens with what it could read, shows nothing, and a login goes through.
#include <gtest/gtest.h>

#include "core/settings_store.h"
#include "login_fixture.h"

namespace zq {
namespace {

using logintest::LoginRun;
using logintest::NodeUnderTest;

// Ten kilobytes of the digit 7: far too long for any real setting. As savelang it is all digits
// yet too large for any integer type; as a user name or password it must come back whole.
const std::string kLong(10 * 1024, '7');

// A set of raw values written under the settings key before the login window is created, followed
// by what the window must show once it has opened.
struct StoredCase {
  const char* name;
  // Pairs of value name and typed value, written in this order under SettingsKey::kPath.
  std::vector<std::pair<std::string, RegValue>> values;
  bool remembered;     // rememberPasswordCheck after the window opened
  int languageIndex;       // after the window opened
  std::string user;    // userNameEdit after the window opened
  std::string pass;    // passwordEdit after the window opened
};

// Read together, the cases show the rule. savepassword counts only as a number type, and any
// nonzero number turns it on: 2^31 does, but the text "1" and the byte 1 do not. A 10 kB user name
// or a plain-text password is restored as it stands. A number-typed user name or password, or
// bytes not in the program's protected form, restores as an empty field.
std::vector<StoredCase> cases() {
  using V = RegValue;
  // savepassword stored as the number 1, the form that turns remembering on, so the cases that use
  // it test only the other values.
  const V yes = V::number(1);
  // Every case expects languageIndex 0. A stored language that is text, negative, 7, too large or
  // stored as a number falls back to the first language rather than being clamped or wrapped.
  return {
      {.name = "savepassword as text",
       .values = {{"savepassword", V::string("1")}, {"savelang", V::string("1")}},
       .remembered = false,
       .languageIndex = 0,
       .user = "",
       .pass = ""},
      {.name = "savepassword as bytes",
       .values = {{"savepassword", V::binary({1})}},
       .remembered = false,
       .languageIndex = 0,
       .user = "",
       .pass = ""},
      {.name = "savepassword 2^31",
       .values = {{"savepassword", V::number(0x80000000u)}, {"username", V::string("u")}},
       .remembered = true,
       .languageIndex = 0,
       .user = "u",
       .pass = ""},
      {.name = "savelang 2^31",
       .values = {{"savelang", V::string("2147483648")}},
       .remembered = false,
       .languageIndex = 0,
       .user = "",
       .pass = ""},
      {.name = "savelang negative",
       .values = {{"savelang", V::string("-1")}},
       .remembered = false,
       .languageIndex = 0,
       .user = "",
       .pass = ""},
      {.name = "savelang out of range",
       .values = {{"savelang", V::string("7")}},
       .remembered = false,
       .languageIndex = 0,
       .user = "",
       .pass = ""},
      {.name = "savelang 10 kB",
       .values = {{"savelang", V::string(kLong)}},
       .remembered = false,
       .languageIndex = 0,
       .user = "",
       .pass = ""},
      {.name = "savelang as number",
       .values = {{"savelang", V::number(1)}},
       .remembered = false,
       .languageIndex = 0,
       .user = "",
       .pass = ""},
      {.name = "username as number",
       .values = {{"savepassword", yes}, {"username", V::number(5)}},
       .remembered = true,
       .languageIndex = 0,
       .user = "",
       .pass = ""},
      {.name = "username 10 kB",
       .values = {{"savepassword", yes}, {"username", V::string(kLong)}},
       .remembered = true,
       .languageIndex = 0,
       .user = kLong,
       .pass = ""},
      {.name = "password as number",
       .values = {{"savepassword", yes}, {"username", V::string("u")}, {"password", V::number(5)}},
       .remembered = true,
       .languageIndex = 0,
       .user = "u",
       .pass = ""},
      {.name = "password not protected by us",
       .values = {{"savepassword", yes}, {"password", V::binary({0x5a, 0x51, 1, 2, 3})}},
       .remembered = true,
       .languageIndex = 0,
       .user = "",
       .pass = ""},
      {.name = "password 10 kB in the clear",
       .values = {{"savepassword", yes}, {"password", V::string(kLong)}},
       .remembered = true,
       .languageIndex = 0,
       .user = "",
       .pass = kLong},
  };
}

// One node serves every case. Each case gets its own machine file and LoginRun, so values written
// for one case cannot reach the next.
TEST(StoredSettings, UnusableValuesLeaveTheDefaultsAndTheLoginWorks) {
  NodeUnderTest node;
  for (const StoredCase& c : cases()) {
    SCOPED_TRACE(c.name);
    TempMachineFile file;
    LoginRun run(file, node.deployment);
    // The key is created before the values are written. A failure here stops the case, since the
    // expectations below would otherwise pass for the wrong reason.
    ASSERT_EQ(run.registry().createKey(Hive::CurrentUser, SettingsKey::kPath), RegResult::Ok);
    for (const auto& [name, value] : c.values)
      ASSERT_EQ(run.registry().writeValue(Hive::CurrentUser, SettingsKey::kPath, name, value), RegResult::Ok);

    // The window reads the stored values here. The four checks compare the controls and the
    // session to the case's expectations.
    run.form->onCreate();
    EXPECT_EQ(run.form->controls.rememberPasswordCheck.checked(), c.remembered);
    EXPECT_EQ(run.ctx.session.languageIndex, c.languageIndex);
    EXPECT_EQ(run.form->controls.userNameEdit.text(), c.user);
    EXPECT_EQ(run.form->controls.passwordEdit.text(), c.pass);

    // Typing over whatever was restored and logging in shows that the unusable values left nothing
    // that blocks a login.
    run.form->controls.userNameEdit.setText("demo");
    run.form->controls.passwordEdit.setText("demo123");
    run.form->onLoginButtonClick();
    EXPECT_TRUE(run.ctx.session.loginOk);
    // An empty dialog log means the bad values brought up no warning or error box. On failure, the
    // first logged dialog line is printed.
    EXPECT_TRUE(run.dialogs.log.empty()) << run.dialogs.log.front();
  }
}

}  // namespace
}  // namespace zq
