// The L2TP check and preparation on a simulated machine in virtual time: the
// remote-access parameter, the service host of the netsvcs group and the
// service restarts with their pauses.
#include "connection/l2tp_preparation.h"

#include <gtest/gtest.h>

#include "connection_fixture.h"

namespace zq::conntest {
namespace {

// Records each service operation with the virtual time it happened at.
class TimedServices : public ServiceControl {
 public:
  TimedServices(ServiceControl& inner, Scheduler& clock) : inner_(inner), clock_(clock) {}
  int connectManager() override { return inner_.connectManager(); }
  int openService(const std::string& name) override {
    current_ = name;
    return inner_.openService(name);
  }
  // startService takes no name, so the name recorded is whichever service was opened last; a start
  // with no earlier open is recorded under an empty name.
  int startService() override {
    starts.push_back(current_ + "@" + std::to_string(clock_.nowMs()));
    return inner_.startService();
  }
  std::vector<std::string> starts;

 private:
  ServiceControl& inner_;
  Scheduler& clock_;
  std::string current_;
};

// The simulated machine has two netsvcs hosts, pids 1044 and 1200, and every L2TP service runs
// inside 1044.
class L2tpTest : public ::testing::Test {
 protected:
  // services wraps the fixture's original service control before the pointer is swapped to it. f
  // must stay declared before services and l2tp, because members are built in declaration order.
  L2tpTest() : services(*f.ctx->platform.services, f.scheduler()), l2tp(*f.ctx) {
    f.ctx->platform.services = &services;
    f.machine().update([](nlohmann::json& doc) {
      doc["processes"] = nlohmann::json::array({
          {{"pid", 4}, {"exe", "System"}, {"command_line", ""}, {"system", true}},
          {{"pid", 812}, {"exe", "svchost.exe"}, {"command_line", "svchost.exe -k DcomLaunch"}, {"system", true}},
          {{"pid", 1044}, {"exe", "SVCHOST.EXE"}, {"command_line", "svchost.exe -k netsvcs"}, {"system", true}},
          {{"pid", 1200}, {"exe", "svchost.exe"}, {"command_line", "svchost.exe -k netsvcs -p"}, {"system", true}},
      });
      for (const char* name : kL2tpServices) doc["services"][name] = {{"state", "running"}, {"host_pid", 1044}};
    });
    f.ctx->platform.processes->enableDebugPrivilege();  // as at start-up
  }

  // The RasMan parameters key is always removed first. Unless keyExists is false, it is then
  // recreated with the read-only flag, holding ProhibitIpSec only when a value is given.
  void setParameter(std::optional<std::uint32_t> value, bool keyExists = true, bool readOnly = false) {
    f.machine().update([&](nlohmann::json& doc) {
      auto& reg = doc["registry"];
      if (!reg.is_object()) reg = nlohmann::json::object();
      const std::string key = std::string("HKLM\\") + kRasManParametersKey;
      reg.erase(key);
      if (!keyExists) return;
      reg[key] = {{"values", nlohmann::json::object()}, {"read_only", readOnly}};
      if (value) reg[key]["values"]["ProhibitIpSec"] = *value;
    });
  }
  // The value is written as "ProhibitIpSec" and read back as "PROHIBITIPSEC", so the simulated
  // registry matches value names regardless of case.
  std::optional<std::uint32_t> parameter() {
    RegValue v;
    if (f.ctx->platform.registry->readValue(Hive::LocalMachine, kRasManParametersKey, "PROHIBITIPSEC", v) !=
        RegResult::Ok)
      return std::nullopt;
    return v.dword;
  }
  // Lists the pids the simulated machine records as terminated.
  std::vector<std::int64_t> terminated() {
    std::vector<std::int64_t> pids;
    f.machine().inspect([&](const nlohmann::json& doc) {
      if (doc.contains("terminated_pids"))
        for (const auto& p : doc["terminated_pids"]) pids.push_back(p.get<std::int64_t>());
    });
    return pids;
  }

  ConnectionFixture f;
  TimedServices services;
  L2tpPreparation l2tp;
};

// The check succeeds when the value is 1 or when it can write 1. It prepares (waiting, restarting
// services and showing a notice) only when the value is 0 or absent in a writable key.
TEST_F(L2tpTest, CheckPreparesOnlyAMachineWithoutTheParameter) {
  struct Case {
    const char* what;
    std::optional<std::uint32_t> value;
    bool keyExists;
    bool available;
    bool prepares;
    bool readOnly = false;
  } cases[] = {
      {.what = "value 1", .value = 1u, .keyExists = true, .available = true, .prepares = false},
      {.what = "value 0", .value = 0u, .keyExists = true, .available = true, .prepares = true},
      {.what = "value missing", .value = std::nullopt, .keyExists = true, .available = true, .prepares = true},
      {.what = "key missing", .value = std::nullopt, .keyExists = false, .available = false, .prepares = false},
      // The check must be able to write the value, not only read it.
      {.what = "key read-only", .value = 0u, .keyExists = true, .available = false, .prepares = false, .readOnly = true},
  };
  for (const Case& c : cases) {
    setParameter(c.value, c.keyExists, c.readOnly);
    f.dialogs.log.clear();
    services.starts.clear();
    const std::int64_t before = f.scheduler().nowMs();
    EXPECT_EQ(l2tp.check(), c.available) << c.what;
    // 16000 ms is six services with a 1000 ms pause each, plus a closing 10000 ms wait; 12 starts
    // is two per service.
    EXPECT_EQ(f.scheduler().nowMs() - before, c.prepares ? 16000 : 0) << c.what;
    EXPECT_EQ(services.starts.size(), c.prepares ? 12u : 0u) << c.what;
    ASSERT_EQ(f.dialogs.notices().size(), c.available && !c.prepares ? 0u : 1u) << c.what;
    if (!c.available) {
      EXPECT_EQ(f.dialogs.notices()[0], "System error, does not support L2TP, will be linked with Mode 1") << c.what;
      EXPECT_EQ(parameter(), c.value) << "the check neither creates the key nor writes the value: " << c.what;
    } else {
      EXPECT_EQ(parameter(), 1u) << c.what;
    }
    if (c.prepares) {
      EXPECT_EQ(f.dialogs.notices()[0].rfind("1、Setting L2TP parameters, please wait for 10 seconds\r\n\r\n2、", 0), 0u);
      EXPECT_EQ(f.status(), "Setting L2TP parameters, please wait for 10 seconds...");
      // The next check shows nothing and does not wait.
      f.dialogs.log.clear();
      EXPECT_TRUE(l2tp.check());
      EXPECT_TRUE(f.dialogs.notices().empty());
    }
    // Terminated pids are cleared so the next row starts from the same machine state.
    f.machine().update([](nlohmann::json& doc) {
      doc.erase("terminated_pids");
    });
  }
}

// Each service is started, then after a 1000 ms pause started again. Only 1044 is ended, even
// though 1200 also runs netsvcs and the exe name of 1044 is upper case.
TEST_F(L2tpTest, PrepareEndsTheNetsvcsHostAndStartsTheServicesTwiceInOrder) {
  setParameter(std::nullopt, false);
  const std::int64_t t0 = f.scheduler().nowMs();
  l2tp.prepareL2tp();
  EXPECT_EQ(parameter(), 1u);  // the key is created
  EXPECT_EQ(terminated(), (std::vector<std::int64_t>{1044}));  // the first netsvcs host only
  std::vector<std::string> expected;
  std::int64_t t = t0;
  for (const char* name : kL2tpServices) {
    expected.push_back(std::string(name) + "@" + std::to_string(t));
    t += 1000;
    expected.push_back(std::string(name) + "@" + std::to_string(t));
  }
  EXPECT_EQ(services.starts, expected);
  EXPECT_EQ(f.scheduler().nowMs() - t0, 6 * 1000 + 10000);
  f.machine().inspect([](const nlohmann::json& doc) {
    EXPECT_EQ(doc["services"]["RasMan"]["state"], "running");
  });
}

TEST_F(L2tpTest, WithoutANetsvcsHostOnlyTheValueIsWritten) {
  // Erasing index 2 twice removes both netsvcs hosts, because the first erase shifts pid 1200 into
  // index 2.
  f.machine().update([](nlohmann::json& doc) { doc["processes"].erase(2); doc["processes"].erase(2); });
  const std::int64_t t0 = f.scheduler().nowMs();
  l2tp.prepareL2tp();
  EXPECT_EQ(parameter(), 1u);
  EXPECT_TRUE(terminated().empty());
  EXPECT_TRUE(services.starts.empty());
  EXPECT_EQ(f.scheduler().nowMs(), t0);
}

// Declining the question leaves the value at 0 with no starts. Accepting it writes 1, runs the
// full twelve starts and ends with the finished notice.
TEST_F(L2tpTest, ForceMenuAsksFirst) {
  setParameter(0u);
  f.dialogs.defaultAnswer = false;
  l2tp.onForceL2tpItemClick();
  EXPECT_EQ(parameter(), 0u);
  EXPECT_TRUE(services.starts.empty());
  ASSERT_EQ(f.dialogs.texts("question").size(), 1u);
  EXPECT_EQ(f.dialogs.texts("question")[0], "Will force L2TP settings ?");

  f.dialogs.defaultAnswer = true;
  l2tp.onForceL2tpItemClick();
  EXPECT_EQ(parameter(), 1u);
  EXPECT_EQ(services.starts.size(), 12u);
  EXPECT_EQ(f.dialogs.notices().back(), "Have finished setting!\r\n\r\nTry to connect");
}

}  // namespace
}  // namespace zq::conntest
