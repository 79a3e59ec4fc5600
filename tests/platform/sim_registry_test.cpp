/*
 * Exercises the simulated registry through a SimRig and checks results in two ways: through the
 * Registry API, and through the JSON document returned by rig.disk(). Values are written, read
 * back, rewritten and deleted under key paths and value names spelled in different cases.
 * Hand-written machine documents are loaded with shorthand value forms. Denied and read-only keys
 * are then probed with each operation. The disk assertions show that each key is stored as a hive
 * short name joined to its path, with the path's original spelling kept.
 */
#include <gtest/gtest.h>

#include "platform/sim/sim_registry.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

using testing::SimRig;

TEST(SimRegistry, ValuesKeepTheirTypeAndNamesIgnoreCase) {
  SimRig rig;
  Registry& r = *rig.p.registry;
  const std::string key = "Software\\Zelqon\\Client";
  // A write to a key that does not exist yet fails with NotFound rather than creating the key, so
  // createKey has to run first.
  EXPECT_EQ(r.writeValue(Hive::CurrentUser, key, "x", RegValue::string("a")), RegResult::NotFound);
  // The leading and trailing backslashes do not make a different key: the later calls with the
  // bare path reach it, and the disk entry is named without them.
  ASSERT_EQ(r.createKey(Hive::CurrentUser, "\\" + key + "\\"), RegResult::Ok);
  ASSERT_EQ(r.writeValue(Hive::CurrentUser, key, "langindex", RegValue::string("2")), RegResult::Ok);
  ASSERT_EQ(r.writeValue(Hive::CurrentUser, key, "Count", RegValue::number(7)), RegResult::Ok);
  ASSERT_EQ(r.writeValue(Hive::CurrentUser, key, "blob", RegValue::binary({0, 0xFF, 0x10})), RegResult::Ok);

  RegValue v;
  ASSERT_EQ(r.readValue(Hive::CurrentUser, "SOFTWARE\\zelqon\\CLIENT", "LANGINDEX", v), RegResult::Ok);
  EXPECT_EQ(v.type, RegType::String);  // a string stays a string, even when it holds digits
  EXPECT_EQ(v.str, "2");
  ASSERT_EQ(r.readValue(Hive::CurrentUser, key, "count", v), RegResult::Ok);
  EXPECT_EQ(v.type, RegType::Dword);
  EXPECT_EQ(v.dword, 7u);
  ASSERT_EQ(r.readValue(Hive::CurrentUser, key, "blob", v), RegResult::Ok);
  EXPECT_EQ(v.bin, (std::vector<std::uint8_t>{0, 0xFF, 0x10}));

  // Rewriting under another spelling replaces the one value.
  ASSERT_EQ(r.writeValue(Hive::CurrentUser, key, "COUNT", RegValue::string("eight")), RegResult::Ok);
  ASSERT_EQ(r.readValue(Hive::CurrentUser, key, "Count", v), RegResult::Ok);
  EXPECT_EQ(v.type, RegType::String);
  // Three values remain (langindex, Count and blob), so the COUNT write replaced the existing
  // entry instead of adding a fourth.
  EXPECT_EQ(rig.disk()["registry"]["HKCU\\Software\\Zelqon\\Client"]["values"].size(), 3u);

  // The hives are separate, and a missing value or key reads as NotFound.
  EXPECT_EQ(r.readValue(Hive::LocalMachine, key, "Count", v), RegResult::NotFound);
  EXPECT_EQ(r.readValue(Hive::CurrentUser, key, "nothing", v), RegResult::NotFound);
  // Deletion also matches the value name regardless of case, and deleting a value that is already
  // gone reports NotFound rather than Ok.
  EXPECT_EQ(r.deleteValue(Hive::CurrentUser, key, "langIndex"), RegResult::Ok);
  EXPECT_EQ(r.readValue(Hive::CurrentUser, key, "langindex", v), RegResult::NotFound);
  EXPECT_EQ(r.deleteValue(Hive::CurrentUser, key, "langindex"), RegResult::NotFound);
}

TEST(SimRegistry, HandWrittenDocumentsUseShorthandAndImplicitParents) {
  // In the hand-written document a bare number becomes a dword and a bare string becomes a string
  // value, while binary data can be given as base64. The intermediate keys, such as
  // SYSTEM\CurrentControlSet\Services, have no entry of their own.
  SimRig rig(R"({"registry": {
      "HKLM\\SYSTEM\\CurrentControlSet\\Services\\RasMan\\Parameters": {"values": {"ProhibitIpSec": 1, "Name": "x"}},
      "HKLM\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{A}": {"values": {
          "Bin": {"type": "binary", "base64": "AAE="}, "Bad": {"type": "dword", "data": "one"}}}}})");
  Registry& r = *rig.p.registry;
  RegValue v;
  ASSERT_EQ(r.readValue(Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\RasMan\\Parameters", "PROHIBITIPSEC", v),
            RegResult::Ok);
  EXPECT_EQ(v.type, RegType::Dword);
  EXPECT_EQ(v.dword, 1u);
  ASSERT_EQ(r.readValue(Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{a}",
                        "Bin", v),
            RegResult::Ok);
  EXPECT_EQ(v.bin, (std::vector<std::uint8_t>{0, 1}));
  // A dword entry whose data is not a number reads as Failed rather than NotFound, so a malformed
  // entry is told apart from a missing one.
  EXPECT_EQ(r.readValue(Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{A}",
                        "Bad", v),
            RegResult::Failed);

  // A key that exists only as a prefix of a deeper entry opens as Ok; a path that no entry extends
  // reads as NotFound.
  EXPECT_EQ(r.openKey(Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Services", false), RegResult::Ok);
  EXPECT_EQ(r.openKey(Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Nothing", false), RegResult::NotFound);
  std::vector<std::string> subs;
  ASSERT_EQ(r.listSubKeys(Hive::LocalMachine, "system\\currentcontrolset\\services", subs), RegResult::Ok);
  // Each subkey appears once, in its stored spelling, even though the query path was lower case.
  EXPECT_EQ(subs, (std::vector<std::string>{"RasMan", "Tcpip"}));
}

TEST(SimRegistry, DeniedAndReadOnlyKeys) {
  // denied refuses every operation, including reads and creating a child. read_only allows opening
  // for read and reading values, but refuses opening for write, writes and deletes.
  SimRig rig(R"({"registry": {
      "HKLM\\Locked": {"denied": true, "values": {"a": "1"}},
      "HKLM\\ReadOnly": {"read_only": true, "values": {"a": "1"}}}})");
  Registry& r = *rig.p.registry;
  RegValue v;
  EXPECT_EQ(r.openKey(Hive::LocalMachine, "Locked", false), RegResult::AccessDenied);
  EXPECT_EQ(r.readValue(Hive::LocalMachine, "locked", "a", v), RegResult::AccessDenied);
  EXPECT_EQ(r.writeValue(Hive::LocalMachine, "Locked", "a", RegValue::string("2")), RegResult::AccessDenied);
  EXPECT_EQ(r.createKey(Hive::LocalMachine, "Locked\\Child"), RegResult::AccessDenied);

  EXPECT_EQ(r.openKey(Hive::LocalMachine, "ReadOnly", false), RegResult::Ok);
  EXPECT_EQ(r.openKey(Hive::LocalMachine, "ReadOnly", true), RegResult::AccessDenied);
  EXPECT_EQ(r.readValue(Hive::LocalMachine, "ReadOnly", "a", v), RegResult::Ok);
  EXPECT_EQ(r.writeValue(Hive::LocalMachine, "ReadOnly", "a", RegValue::string("2")), RegResult::AccessDenied);
  EXPECT_EQ(r.deleteValue(Hive::LocalMachine, "ReadOnly", "a"), RegResult::AccessDenied);
  // The refused delete leaves the document's value unchanged.
  EXPECT_EQ(rig.disk()["registry"]["HKLM\\ReadOnly"]["values"]["a"], "1");
}

}  // namespace
}  // namespace zq
