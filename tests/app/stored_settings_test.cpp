// Values in the settings store that another program or an older version may
// have left: the wrong type, out of range, far too long. The login window
// still opens with what it could read, shows nothing, and a login goes through.
#include <gtest/gtest.h>

#include "core/settings_store.h"
#include "login_fixture.h"

namespace zq {
namespace {

using logintest::LoginRun;
using logintest::MachineFile;
using logintest::NodeUnderTest;

const std::string kLong(10 * 1024, '7');

struct StoredCase {
  const char* name;
  std::vector<std::pair<std::string, RegValue>> values;
  bool remembered;     // chkpass after the window opened
  int langindex;       // after the window opened
  std::string user;    // edt_user after the window opened
  std::string pass;    // edt_pass after the window opened
};

std::vector<StoredCase> cases() {
  using V = RegValue;
  const V yes = V::number(1);
  return {
      {"savepassword as text", {{"savepassword", V::string("1")}, {"savelang", V::string("1")}}, false, 0, "", ""},
      {"savepassword as bytes", {{"savepassword", V::binary({1})}}, false, 0, "", ""},
      {"savepassword 2^31", {{"savepassword", V::number(0x80000000u)}, {"username", V::string("u")}}, true, 0, "u",
       ""},
      {"savelang 2^31", {{"savelang", V::string("2147483648")}}, false, 0, "", ""},
      {"savelang negative", {{"savelang", V::string("-1")}}, false, 0, "", ""},
      {"savelang out of range", {{"savelang", V::string("7")}}, false, 0, "", ""},
      {"savelang 10 kB", {{"savelang", V::string(kLong)}}, false, 0, "", ""},
      {"savelang as number", {{"savelang", V::number(1)}}, false, 0, "", ""},
      {"username as number", {{"savepassword", yes}, {"username", V::number(5)}}, true, 0, "", ""},
      {"username 10 kB", {{"savepassword", yes}, {"username", V::string(kLong)}}, true, 0, kLong, ""},
      {"password as number", {{"savepassword", yes}, {"username", V::string("u")}, {"password", V::number(5)}},
       true, 0, "u", ""},
      {"password not protected by us", {{"savepassword", yes}, {"password", V::binary({0x5a, 0x51, 1, 2, 3})}}, true,
       0, "", ""},
      {"password 10 kB in the clear", {{"savepassword", yes}, {"password", V::string(kLong)}}, true, 0, "", kLong},
  };
}

TEST(StoredSettings, UnusableValuesLeaveTheDefaultsAndTheLoginWorks) {
  NodeUnderTest node;
  for (const StoredCase& c : cases()) {
    SCOPED_TRACE(c.name);
    MachineFile file;
    LoginRun run(file, node.deployment);
    ASSERT_EQ(run.registry().createKey(Hive::CurrentUser, SettingsKey::kPath), RegResult::Ok);
    for (const auto& [name, value] : c.values)
      ASSERT_EQ(run.registry().writeValue(Hive::CurrentUser, SettingsKey::kPath, name, value), RegResult::Ok);

    run.form->FormCreate();
    EXPECT_EQ(run.form->controls.chkpass.checked(), c.remembered);
    EXPECT_EQ(run.ctx.session.langindex, c.langindex);
    EXPECT_EQ(run.form->controls.edt_user.text(), c.user);
    EXPECT_EQ(run.form->controls.edt_pass.text(), c.pass);

    run.form->controls.edt_user.setText("demo");
    run.form->controls.edt_pass.setText("demo123");
    run.form->btn_loginClick();
    EXPECT_TRUE(run.ctx.session.loginok);
    EXPECT_TRUE(run.dialogs.log.empty()) << run.dialogs.log.front();
  }
}

}  // namespace
}  // namespace zq
