// The line query, the status reports and the stop report against a main node
// that misbehaves: stalls past the time-out, closes the connection mid-body,
// answers an HTTP error, an empty body, 1 MB of random bytes or its answer in
// UTF-16. Each time the connection takes its failure path, the controls stay
// usable, and the settings store ends as a normal session leaves it.
#include <gtest/gtest.h>

#include "connection_fixture.h"
#include "support/misbehaving_node.h"

namespace zq::conntest {
namespace {

using testing::NodeMisbehaviour;
using testing::nodeMisbehaviours;

constexpr int kTimeoutDivisor = 10;
constexpr int kStallMs = 700;  // past the shortened 2000 ms and 4000 ms time-outs

const char* kNetworkPoor = "network quality is poor, please try connecting again or try again later";
const char* kQueryFailed = "Unable to query the server line information, please try connecting again or try again later.";

// Connects the line whose credentials the node issues (the account's own check digests).
void connectIssuedLine(ConnectionFixture& f) {
  f.setCatalogue({{"L0", lineValue(f.deployment(), "203.0.113.21", "2")}});
  f.connection->onConnectButtonClick();
  f.advance(2000);
}

class MisbehavingNode : public ::testing::TestWithParam<NodeMisbehaviour> {
 protected:
  // The settings store after a normal connect and disconnect.
  static nlohmann::json normalRegistry() {
    ConnectionFixture f(true);
    connectIssuedLine(f);
    f.advance(4000);
    f.connection->onDisconnectButtonClick();
    return f.registry();
  }
};

TEST_P(MisbehavingNode, LineQueryRefusesTheConnectAndUnlocks) {
  const NodeMisbehaviour& m = GetParam();
  ConnectionFixture f(true);
  f.http.divisor = kTimeoutDivisor;
  f.node->setFailure("ipcheck", m.failure);
  const auto before = f.registry();
  connectIssuedLine(f);
  EXPECT_FALSE(f.connection->vpnConnected());
  EXPECT_TRUE(f.unlocked());
  EXPECT_FALSE(f.entryExists());
  EXPECT_FALSE(f.connectionTimers().dialProgressTimer.enabled());
  if (m.bodyArrives) {
    // Neither a marker nor credentials: the query failed.
    ASSERT_EQ(f.dialogs.notices().size(), 1u);
    EXPECT_EQ(f.dialogs.notices()[0], kQueryFailed);
  } else {
    EXPECT_TRUE(f.dialogs.notices().empty());
    EXPECT_EQ(f.status(), kNetworkPoor);
  }
  EXPECT_EQ(f.registry(), before);
}

TEST_P(MisbehavingNode, StatusReportKeepsTheConnection) {
  const NodeMisbehaviour& m = GetParam();
  ConnectionFixture f(true);
  f.http.divisor = kTimeoutDivisor;
  connectIssuedLine(f);
  ASSERT_TRUE(f.connection->vpnConnected()) << f.status();
  f.node->setFailure("statuscheck", m.failure);
  f.advance(4000);  // the first report
  f.advance(16000); // the second one, when the first came back
  EXPECT_TRUE(f.connection->vpnConnected());
  EXPECT_TRUE(f.locked());
  EXPECT_TRUE(f.dialogs.notices().empty());
  // A failed report is tried again; any reply, even an empty one, moves the reports on.
  EXPECT_EQ(f.connectionTimers().firstStatusReportTimer.enabled(), !m.replyArrives);
  f.node->setFailure("statuscheck", {});
  f.connection->onDisconnectButtonClick();
  EXPECT_TRUE(f.unlocked());
  EXPECT_EQ(f.registry(), normalRegistry());
}

TEST_P(MisbehavingNode, StopReportDoesNotHoldUpTheDisconnect) {
  ConnectionFixture f(true);
  f.http.divisor = kTimeoutDivisor;
  connectIssuedLine(f);
  ASSERT_TRUE(f.connection->vpnConnected()) << f.status();
  f.advance(4000);
  f.node->setFailure("stopcheck", GetParam().failure);
  f.connection->onDisconnectButtonClick();
  EXPECT_FALSE(f.connection->vpnConnected());
  EXPECT_TRUE(f.unlocked());
  EXPECT_FALSE(f.entryExists());
  EXPECT_EQ(f.status(), "Disconected");  // the status text as the program spells it
  EXPECT_TRUE(f.dialogs.notices().empty());
  EXPECT_EQ(f.nodeRequests("stopcheck").size(), 1u);
  EXPECT_EQ(f.registry(), normalRegistry());
}

INSTANTIATE_TEST_SUITE_P(Misbehaviours, MisbehavingNode, ::testing::ValuesIn(nodeMisbehaviours(kStallMs)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::conntest
