/*
 * Checks the per-user and per-machine registry keys that hold the program's settings, on a
 * simulated machine whose registry lives in a file that survives a restart. A local table of every
 * kept value, with its kind and absent default, is compared with the program's own lists. The same
 * table is then driven through read, write and re-read across a restart. Further cases cover reads
 * of the wrong type, the password's protected storage and its failure paths, and where the machine
 * key is created.
 */
#include "core/settings_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/sim_rig.h"

namespace zq {
namespace {

using testing::SimRig;
using ::testing::HasSubstr;
using ::testing::Not;

// The values the program keeps under its per-user key: name, registry kind and
// what reading gives when the value is absent.
struct KeptValue {
  const char* name;
  StoredKind kind;
  // What a read yields when the value does not exist, as text; truth values use '0' or '1'.
  const char* absent;
};
// Every per-user value: truth values read false when missing, while texts and the protected
// password read empty.
const KeptValue kSettingsValues[] = {
    {.name = "savepassword", .kind = StoredKind::Truth, .absent = "0"},
    {.name = "savelang", .kind = StoredKind::Text, .absent = ""},
    {.name = "username", .kind = StoredKind::Text, .absent = ""},
    {.name = "password", .kind = StoredKind::ProtectedText, .absent = ""},
    {.name = "selectdnsindex", .kind = StoredKind::Text, .absent = ""},
    {.name = "selectdnsvalue", .kind = StoredKind::Text, .absent = ""},
    {.name = "taskmincheck", .kind = StoredKind::Truth, .absent = "0"},
    {.name = "acltime", .kind = StoredKind::Text, .absent = ""},
    {.name = "aclcheck", .kind = StoredKind::Truth, .absent = "0"},
    {.name = "shortcutname", .kind = StoredKind::Text, .absent = ""},
    {.name = "shortcutkeycheck", .kind = StoredKind::Truth, .absent = "0"},
    {.name = "acldelcheck", .kind = StoredKind::Truth, .absent = "0"},
    {.name = "redialtime", .kind = StoredKind::Text, .absent = ""},
    {.name = "redialcheck", .kind = StoredKind::Truth, .absent = "0"},
    {.name = "stoplocalcheck", .kind = StoredKind::Truth, .absent = "0"},
};
// The per-machine values, both plain texts with an empty default.
const char* const kMachineValues[] = {"AREACombobox2", "IPCombobox2"};

TEST(SettingsStore, TheProgramsListOfKeptValuesIsComplete) {
  // Flattens a row into one string so that rows of either type can be compared and printed by the
  // matcher.
  auto describe = [](std::string_view name, StoredKind kind, std::string_view absent) {
    return std::string(name) + " " + std::to_string(int(kind)) + " '" + std::string(absent) + "'";
  };
  std::vector<std::string> listed, kept;
  for (const SettingRow& v : settingsValues()) listed.push_back(describe(v.name, v.kind, v.defaultText));
  for (const KeptValue& v : kSettingsValues) kept.push_back(describe(v.name, v.kind, v.absent));
  // Order is ignored; a value that is missing, extra, or of another kind or default on either side
  // fails.
  EXPECT_THAT(listed, ::testing::UnorderedElementsAreArray(kept));
  listed.clear();
  kept.clear();
  for (const SettingRow& v : machineValues()) listed.push_back(describe(v.name, v.kind, v.defaultText));
  for (const char* name : kMachineValues) kept.push_back(describe(name, StoredKind::Text, ""));
  EXPECT_THAT(listed, ::testing::UnorderedElementsAreArray(kept));
}

TEST(SettingsStore, EveryValueReadsItsDefaultWhenAbsentAndRoundTripsAcrossRuns) {
  SimRig rig(testing::kWindowsKeysMachine);
  {
    SettingsKey key(*rig.p.registry, *rig.p.dataProtection);
    for (const KeptValue& v : kSettingsValues) {
      const SettingName name = *SettingName::lookUp(v.name);
      switch (v.kind) {
        // Truth defaults are kept as text, so a read is expected to be true only when the default
        // is '1'.
        case StoredKind::Truth: EXPECT_EQ(key.readBool(name), std::string(v.absent) == "1") << v.name; break;
        case StoredKind::Text: EXPECT_EQ(key.readString(name), v.absent) << v.name; break;
        case StoredKind::ProtectedText: EXPECT_EQ(key.readPassword(), v.absent) << v.name; break;
      }
      // Reading a missing value must not create it.
      EXPECT_FALSE(key.valueExists(name)) << v.name;
    }
    MachineKey machine(*rig.p.registry);
    // Constructing MachineKey creates its key, yet its values still read empty.
    for (const char* name : kMachineValues) EXPECT_EQ(machine.readString(*SettingName::lookUp(name)), "") << name;
  }
  {
    SettingsKey key(*rig.p.registry, *rig.p.dataProtection);
    for (const KeptValue& v : kSettingsValues) {
      const SettingName name = *SettingName::lookUp(v.name);
      switch (v.kind) {
        case StoredKind::Truth: key.writeBool(name, true); break;
        // Each text is unique to its value and contains non-ASCII text, so a read that returned
        // another value's text or mangled the characters would fail.
        case StoredKind::Text: key.writeString(name, std::string(v.name) + " 值 7"); break;
        // Leading and trailing blanks and non-ASCII letters check that the password comes back
        // unchanged.
        case StoredKind::ProtectedText: key.writePassword(" pässwörd 密码 "); break;
      }
    }
    MachineKey machine(*rig.p.registry);
    machine.writeString("AREACombobox2", "3");
    machine.writeString("IPCombobox2", "-1");
  }
  // The values below are read by a new run from the machine file, not from what the first run held
  // in memory.
  rig.restart();
  SettingsKey key(*rig.p.registry, *rig.p.dataProtection);
  for (const KeptValue& v : kSettingsValues) {
    const std::string name(v.name);
    RegValue raw;
    // Raw reads show how each kind is stored: truth as a DWORD 1, text as a string, and the
    // password as a binary blob.
    ASSERT_EQ(rig.p.registry->readValue(Hive::CurrentUser, SettingsKey::kPath, name, raw), RegResult::Ok) << name;
    switch (v.kind) {
      case StoredKind::Truth:
        EXPECT_EQ(raw.type, RegType::Dword) << name;
        EXPECT_EQ(raw.dword, 1u) << name;
        EXPECT_TRUE(key.readBool(*SettingName::lookUp(name)));
        break;
      case StoredKind::Text:
        EXPECT_EQ(raw.type, RegType::String) << name;
        EXPECT_EQ(key.readString(*SettingName::lookUp(name)), name + " 值 7");
        break;
      case StoredKind::ProtectedText:
        EXPECT_EQ(raw.type, RegType::Binary);
        EXPECT_EQ(key.readPassword(), " pässwörd 密码 ");
        break;
    }
  }
  // Writing false keeps the value present, which differs from a missing value that also reads
  // false.
  key.writeBool("aclcheck", false);
  EXPECT_FALSE(key.readBool("aclcheck"));
  EXPECT_TRUE(key.valueExists("aclcheck"));
  MachineKey machine(*rig.p.registry);
  EXPECT_EQ(machine.readString("AREACombobox2"), "3");
  EXPECT_EQ(machine.readString("IPCombobox2"), "-1");
}


TEST(SettingsStore, ValueOfAnotherTypeThrowsTheRegistryClassMessage) {
  SimRig rig(testing::kWindowsKeysMachine);
  SettingsKey key(*rig.p.registry, *rig.p.dataProtection);
  // Each value is written as the other kind than the program lists it with.
  key.writeString("savepassword", "1");
  key.writeBool("savelang", true);
  try {
    key.readBool("savepassword");
    FAIL() << "a string read as a truth value";
  } catch (const RegistryError& e) {
    // A read of the wrong kind throws RegistryError naming the value instead of converting it.
    EXPECT_STREQ(e.what(), "Invalid data type for 'savepassword'");
  }
  EXPECT_THROW(key.readString("savelang"), RegistryError);
}

TEST(SettingsStore, PlainPasswordStillReadsAndIsProtectedAtTheNextSave) {
  SimRig rig(testing::kWindowsKeysMachine);
  {
    SettingsKey key(*rig.p.registry, *rig.p.dataProtection);
    // A password stored as a plain string is still read back, and passing it through writePassword
    // replaces it with a binary blob.
    key.writeString("password", "oldplain42");
    EXPECT_EQ(key.readPassword(), "oldplain42");
    key.writePassword(key.readPassword());
  }
  rig.restart();
  RegValue raw;
  ASSERT_EQ(rig.p.registry->readValue(Hive::CurrentUser, SettingsKey::kPath, "password", raw), RegResult::Ok);
  EXPECT_EQ(raw.type, RegType::Binary);
  EXPECT_EQ(SettingsKey(*rig.p.registry, *rig.p.dataProtection).readPassword(), "oldplain42");
  // The whole machine file is searched, so the clear text must not survive anywhere in it.
  EXPECT_THAT(rig.file.contents(), Not(HasSubstr("oldplain42")));
}

TEST(SettingsStore, MachineFileNeverHoldsTheRememberedPasswordInClear) {
  SimRig rig(testing::kWindowsKeysMachine);
  SettingsKey key(*rig.p.registry, *rig.p.dataProtection);
  key.writePassword("Secr3tPassw0rd");
  key.writeString("username", "demo");
  const std::string file = rig.file.contents();
  EXPECT_THAT(file, HasSubstr("demo"));  // the file is the one we wrote to
  EXPECT_THAT(file, Not(HasSubstr("Secr3tPassw0rd")));
}

TEST(SettingsStore, DamagedPasswordBlobReadsEmpty) {
  SimRig rig(testing::kWindowsKeysMachine);
  SettingsKey key(*rig.p.registry, *rig.p.dataProtection);
  key.writePassword("demo123");
  RegValue raw;
  ASSERT_EQ(rig.p.registry->readValue(Hive::CurrentUser, SettingsKey::kPath, "password", raw), RegResult::Ok);
  // Flipping bits in the last byte makes the blob fail to unprotect; readPassword then gives empty
  // instead of throwing, as it also does for an empty blob.
  raw.bin.back() ^= 0x5A;
  rig.p.registry->writeValue(Hive::CurrentUser, SettingsKey::kPath, "password", raw);
  EXPECT_EQ(key.readPassword(), "");
  rig.p.registry->writeValue(Hive::CurrentUser, SettingsKey::kPath, "password", RegValue::binary({}));
  EXPECT_EQ(key.readPassword(), "");
}

// A protection facility that refuses: the password must not fall back to clear text.
class RefusingProtection : public DataProtection {
 public:
  // Both directions fail, so every protect and unprotect call is refused.
  std::optional<std::vector<std::uint8_t>> protect(const std::string&) override { return std::nullopt; }
  std::optional<std::string> unprotect(const std::vector<std::uint8_t>&) override { return std::nullopt; }
};

TEST(SettingsStore, PasswordThatCannotBeProtectedIsNotWritten) {
  SimRig rig(testing::kWindowsKeysMachine);
  RefusingProtection refusing;
  SettingsKey key(*rig.p.registry, refusing);
  // writePassword throws RegistryError and leaves no password value behind.
  EXPECT_THROW(key.writePassword("demo123"), RegistryError);
  EXPECT_FALSE(key.valueExists("password"));
}

TEST(SettingsStore, MachineKeyIsCreatedUnderSoftwareInTheMachineHive) {
  SimRig rig(testing::kWindowsKeysMachine);
  RegValue raw;
  // The machine key is absent before MachineKey is constructed and exists right after.
  EXPECT_EQ(rig.p.registry->openKey(Hive::LocalMachine, MachineKey::kPath, false), RegResult::NotFound);
  MachineKey machine(*rig.p.registry);
  EXPECT_EQ(rig.p.registry->openKey(Hive::LocalMachine, "SOFTWARE\\zelqondtsoftclient", false), RegResult::Ok);
  machine.writeString("AREACombobox2", "2");
  ASSERT_EQ(rig.p.registry->readValue(Hive::LocalMachine, "SOFTWARE\\zelqondtsoftclient", "AREACombobox2", raw),
            RegResult::Ok);
  EXPECT_EQ(raw.str, "2");
  // Machine values never land in the per-user key.
  EXPECT_EQ(rig.p.registry->readValue(Hive::CurrentUser, SettingsKey::kPath, "AREACombobox2", raw), RegResult::NotFound);
}

}  // namespace
}  // namespace zq
