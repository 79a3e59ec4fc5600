// The login and the line list refresh against a main node that misbehaves at
// each request: stalls past the time-out, closes the connection mid-body,
// answers an HTTP error, an empty body, 1 MB of random bytes or its answer in
// UTF-16. Each time the program takes its failure path, the login window stays
// usable, and the settings store holds nothing a normal login would not write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/line_refresh.h"
#include "login_fixture.h"
#include "support/misbehaving_node.h"

namespace zq {
namespace {

using logintest::LoginRun;
using logintest::NodeUnderTest;
using testing::NodeMisbehaviour;
using testing::nodeMisbehaviours;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char* kServerBusyZh = "服务器繁忙或此时网络质量差，请重新尝试连接或稍后再试";
const char* kRefreshFailedZh = "无法更新服务器列表，请稍后再试";

// Read time-outs are cut by this much, so a stall of kStallMs outlasts even the 30 s ones.
constexpr int kTimeoutDivisor = 10;
constexpr int kStallMs = 3600;

nlohmann::json registryOf(const TempMachineFile& file) {
  return nlohmann::json::parse(file.contents()).value("registry", nlohmann::json::object());
}

struct LoginOutcome {
  bool loginOk = false;
  std::vector<std::string> boxes;
  nlohmann::json registryBefore;  // after the window opened, before the attempt
  nlohmann::json registry;
  bool statusLineVisible = false;
  bool loginButtonEnabled = false;
  std::size_t areas = 0;
};

LoginOutcome logIn(NodeUnderTest& node, const std::function<void(LoginRun&)>& after = {}) {
  TempMachineFile file;
  LoginRun run(file, node.deployment);
  run.http.divisor = kTimeoutDivisor;
  run.form->onCreate();
  run.form->controls.userNameEdit.setText("demo");
  run.form->controls.passwordEdit.setText("demo123");
  run.form->controls.rememberPasswordCheck.setChecked(false);
  const nlohmann::json before = registryOf(file);
  run.form->onLoginButtonClick();
  if (after) after(run);
  LoginOutcome out;
  out.loginOk = run.ctx.session.loginOk;
  out.boxes = run.dialogs.log;
  out.registryBefore = before;
  out.registry = registryOf(file);
  out.statusLineVisible = run.form->controls.loginStatusLabel.visible();
  out.loginButtonEnabled = run.form->controls.loginButton.enabled();
  out.areas = run.ctx.session.lineCatalogue.sectionNames().size();
  return out;
}

class MisbehavingNodeAtLogin : public ::testing::TestWithParam<NodeMisbehaviour> {
 protected:
  // What a normal login leaves in the settings store.
  static nlohmann::json normalRegistry() {
    NodeUnderTest node;
    return logIn(node).registry;
  }
};

TEST_P(MisbehavingNodeAtLogin, DiscoveryEndsTheAttemptWithTheNetworkMessage) {
  NodeUnderTest node;
  node.node.setFailure("netcheck", GetParam().failure);
  const LoginOutcome out = logIn(node);
  EXPECT_FALSE(out.loginOk);
  // A body in any form counts as an answer; the account check then finds no node at the announced address.
  EXPECT_THAT(out.boxes, ElementsAre(std::string("message:") + kServerBusyZh));
  EXPECT_FALSE(out.statusLineVisible);
  EXPECT_TRUE(out.loginButtonEnabled);
  EXPECT_EQ(out.registry, out.registryBefore);
}

TEST_P(MisbehavingNodeAtLogin, AccountCheck) {
  const NodeMisbehaviour& m = GetParam();
  NodeUnderTest node;
  node.node.setFailure("usercheck", m.failure);
  const LoginOutcome out = logIn(node);
  if (m.bodyArrives) {
    // Any reply that is not one of the known words is the account text of a successful check.
    EXPECT_TRUE(out.loginOk);
    EXPECT_THAT(out.boxes, IsEmpty());
    EXPECT_EQ(out.registry, normalRegistry());
  } else {
    EXPECT_FALSE(out.loginOk);
    EXPECT_THAT(out.boxes, ElementsAre(std::string("message:") + kServerBusyZh));
    EXPECT_FALSE(out.statusLineVisible);
    EXPECT_TRUE(out.loginButtonEnabled);
    EXPECT_EQ(out.registry, out.registryBefore);
  }
}

TEST_P(MisbehavingNodeAtLogin, LineListDownloadFailsSilently) {
  const NodeMisbehaviour& m = GetParam();
  NodeUnderTest node;
  node.node.setFailure("vpnlist", m.failure);
  const LoginOutcome out = logIn(node);
  EXPECT_TRUE(out.loginOk);
  EXPECT_THAT(out.boxes, IsEmpty());
  if (!m.bodyArrives) EXPECT_EQ(out.areas, 0u);
  EXPECT_EQ(out.registry, normalRegistry());
}

TEST_P(MisbehavingNodeAtLogin, RefreshKeepsTheListOrReplacesItWithWhatCame) {
  const NodeMisbehaviour& m = GetParam();
  NodeUnderTest node;
  node.node.setFailure("flushvpnlist", m.failure);
  bool replaced = true;
  std::vector<std::string> areasBefore, areasAfter;
  const LoginOutcome out = logIn(node, [&](LoginRun& run) {
    areasBefore = run.ctx.session.lineCatalogue.sectionNames();
    replaced = refreshLineList(run.ctx, serviceRefreshDownload(*run.ctx.platform.http, *run.ctx.platform.codePage));
    areasAfter = run.ctx.session.lineCatalogue.sectionNames();
  });
  ASSERT_TRUE(out.loginOk);
  ASSERT_EQ(areasBefore.size(), 5u);
  EXPECT_EQ(replaced, m.bodyArrives);
  if (m.bodyArrives) {
    EXPECT_THAT(out.boxes, IsEmpty());
  } else {
    EXPECT_THAT(out.boxes, ElementsAre(std::string("message:") + kRefreshFailedZh));
    EXPECT_EQ(areasAfter, areasBefore);
  }
  EXPECT_EQ(out.registry, normalRegistry());
}

INSTANTIATE_TEST_SUITE_P(Misbehaviours, MisbehavingNodeAtLogin, ::testing::ValuesIn(nodeMisbehaviours(kStallMs)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq
