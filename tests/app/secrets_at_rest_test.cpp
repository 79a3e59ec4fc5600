// After a whole session with "记住密码" on (login, line list, connect with
// credentials the service issued, status reports, disconnect), neither the
// account's password nor the issued one is anywhere the program wrote: not in
// the machine file, not in the log lines, in none of the usual encodings. The
// log holds no check code either, yet tells the session's story: each request's
// endpoint and the dial's states.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "connection/connection_fixture.h"
#include "connection/connection.h"
#include "login_fixture.h"
#include "platform/diag_log.h"
#include "service/digests.h"
#include "service/scramble.h"

namespace zq {
namespace {

using logintest::LoginRun;

constexpr const char* kAccountPassword = "Acct-Pw!7zQ";
constexpr const char* kIssuedPassword = "Issued-Pw#4xV";
constexpr const char* kServer = "203.0.113.21";

std::string utf16le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

std::string hex(const std::string& bytes, const char* digits) {
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// The forms a password could take on disk or in a log line.
std::vector<std::string> disguises(const std::string& secret) {
  std::vector<std::string> forms;
  for (const std::string& bytes : {secret, utf16le(secret)}) {
    forms.push_back(bytes);
    forms.push_back(base64Encode(bytes));
    forms.push_back(base64Encode(bytes).substr(0, bytes.size() / 3 * 4));  // without padding
    forms.push_back(hex(bytes, "0123456789abcdef"));
    forms.push_back(hex(bytes, "0123456789ABCDEF"));
  }
  return forms;
}

refnode::NodeConfig nodeConfig() {
  refnode::NodeConfig config;
  refnode::Account alice;
  alice.password = kAccountPassword;
  alice.text = "到期时间：2027-12-31";
  config.accounts["alice"] = alice;
  refnode::Area area;
  area.name = "香港";
  refnode::Line line;
  line.name = "HK-01";
  line.server = kServer;
  line.onlineRate = "98%";
  line.markNum = "2";
  line.l2tpStatus = "1";
  line.mode = "1";
  line.ipCheck = "issue";
  line.vpnUser = "issued-alice";
  line.vpnPass = kIssuedPassword;
  area.lines.push_back(line);
  config.areas.push_back(area);
  return config;
}

TEST(SecretsAtRest, NoPasswordInAnyFileOrLogLineAfterARememberedSession) {
  std::vector<std::string> logLines;
  std::mutex logMutex;
  LogSink previous = setLogSink([&](LogLevel, std::string_view line) {
    std::lock_guard lock(logMutex);
    logLines.emplace_back(line);
  });

  logintest::NodeUnderTest node(nodeConfig());
  TempMachineFile file;
  std::string checkCode, viewStr;
  {
    // The VPN server at the far end knows the issued account (its table is
    // the simulated server's, not something the program writes).
    SimMachine far(file.path(), SimMachine::Sync::Fast);
    far.update([](nlohmann::json& doc) {
      doc["ras"]["servers"][kServer] = {{"users", {{"issued-alice", kIssuedPassword}}}, {"connect_ms", 1500}};
    });
  }
  {
    LoginRun run(file, node.deployment);
    run.form->onCreate();
    run.form->controls.userNameEdit.setText("alice");
    run.form->controls.passwordEdit.setText(kAccountPassword);
    run.form->controls.rememberPasswordCheck.setChecked(true);
    run.form->onLoginButtonClick();
    ASSERT_TRUE(run.ctx.session.loginOk);

    Session& s = run.ctx.session;
    s.checkDigestA = checkDigestAOf(s.userDigest, s.passDigest, node.deployment);
    s.checkDigestB = checkDigestBOf(s.checkDigestA, node.deployment);
    checkCode = checkCodeOf(s.checkDigestA, s.checkDigestB, node.deployment);
    viewStr = s.viewStr;  // derived from the password: sent as a query value
    MainControls& m = run.ctx.main;
    m.pptpRadio.setChecked(true);
    m.areaBox.setItems({"香港"});
    m.areaBox.setItemIndex(0);
    m.lineBox.setItems({"HK-01"});
    m.lineBox.setItemIndex(0);

    LineList lines;
    RasComponents ras(*run.ctx.platform.ras);
    HttpConnectionRequests requests(run.http);
    conntest::RecordingSteps steps;
    Connection connection(run.ctx, lines, ras, requests, steps, steps.hooks());
    connection.onConnectButtonClick();
    run.scheduler.advance(2000);
    ASSERT_TRUE(connection.vpnConnected()) << m.statusLabel.text();
    ASSERT_FALSE(connection.session().ownCredentials);
    run.scheduler.advance(30000);  // the early status reports
    connection.onDisconnectButtonClick();
    EXPECT_FALSE(connection.vpnConnected());

    // The next start restores the remembered password from its protected form.
    LoginRun next(file, node.deployment);
    next.form->onCreate();
    EXPECT_EQ(next.form->controls.passwordEdit.text(), kAccountPassword);
  }
  setLogSink(previous);

  // Everything in the machine file but the far end's own account table.
  nlohmann::json doc = nlohmann::json::parse(file.contents());
  doc["ras"]["servers"].erase(kServer);
  const std::string written = doc.dump();
  std::string logged;
  for (const auto& l : logLines) logged += l + "\n";
  for (const char* secret : {kAccountPassword, kIssuedPassword}) {
    for (const std::string& form : disguises(secret)) {
      EXPECT_EQ(written.find(form), std::string::npos) << secret << " as " << form << " in the machine file";
      EXPECT_EQ(logged.find(form), std::string::npos) << secret << " as " << form << " in the log";
    }
  }
  EXPECT_NE(written.find("alice"), std::string::npos);  // the remembered user name is there, as expected

  for (const std::string& secret : {checkCode, viewStr}) {
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(logged.find(secret), std::string::npos) << secret << " in the log";
  }
  // The log is not empty for want of lines: the session is all there.
  for (const char* expected :
       {"netcheckzelqon20205.php: HTTP 200", "POST ", "usercheckzelqon20205", "[UserID,Upassword]: HTTP 200",
        "vpnlistzelqon20205.php?viewstr&viewuser", "ipcheckzelqon20205.php", "statuscheckzelqon20205.php",
        "stopcheckzelqon20205.php", "discovery: node ", "login: alice accepted", "connect: line HK-01, server ",
        ": started, entry ", ": state 5", ": state 8192", ": hung up"}) {
    EXPECT_NE(logged.find(expected), std::string::npos) << "no \"" << expected << "\" in the log:\n" << logged;
  }
}

}  // namespace
}  // namespace zq
