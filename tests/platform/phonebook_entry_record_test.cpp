// The record of the phonebook entries written and not yet deleted, kept in the
// machine key for the uninstaller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/diag_log.h"
#include "platform/phonebook_entry_record.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

using testing::SimRig;

// The warnings logged while it lives.
struct Warnings {
  // Every warning text received while the struct lives, in arrival order; lines of any other level
  // never reach it.
  std::vector<std::string> lines;
  // The sink is installed as the struct is built, and the sink it replaced is kept so the
  // destructor can put it back.
  LogSink previous = setLogSink([this](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warn) lines.emplace_back(text);
  });
  ~Warnings() { setLogSink(std::move(previous)); }
};

// Adding a name puts it last, and only once: an existing copy is taken out first, so adding
// 0507959045 to "0507959045;0507959046" gives "0507959046;0507959045". Removing matches whole
// names only and case by case, so "050795904" and "A" remove nothing. Empty parts are dropped from
// the result, so "a;;b;" minus "c" gives "a;b".
TEST(PhonebookEntryRecord, AddsAtTheEndAndTakesOutOnlyTheName) {
  struct Case {
    const char* record;
    const char* name;
    bool written;
    const char* expected;
  };
  const Case cases[] = {
      {"", "0507959045", true, "0507959045"},
      {"0507959045", "0507959046", true, "0507959045;0507959046"},
      {"0507959045;0507959046", "0507959045", true, "0507959046;0507959045"},  // never twice
      {"0507959045;0507959046", "0507959045", false, "0507959046"},
      {"0507959045", "0507959045", false, ""},
      {"0507959045", "050795904", false, "0507959045"},  // a prefix is another name
      {"a;;b;", "c", false, "a;b"},                       // empty parts dropped
      {"a", "A", false, "a"},
  };
  // The message shows record, + or - and name, so a failing case can be told apart.
  for (const auto& c : cases)
    EXPECT_EQ(phonebookEntryRecordWith(c.record, c.name, c.written), c.expected)
        << c.record << " " << (c.written ? "+" : "-") << c.name;
}

TEST(PhonebookEntryRecord, KeptInTheMachineKeyAndDeletedWhenEmpty) {
  SimRig rig;  // a machine without the program's key
  Registry& registry = *rig.p.registry;
  Warnings warnings;
  recordPhonebookEntry(registry, "0507959045", true);
  recordPhonebookEntry(registry, "0507959046", true);
  // disk() opens the machine file again, so this checks what was written to the file and not only
  // what this machine object holds.
  EXPECT_EQ(rig.disk()["registry"]["HKLM\\SOFTWARE\\zelqondtsoftclient"]["values"]["phonebookentries"]["data"],
            "0507959045;0507959046");
  EXPECT_EQ(readPhonebookEntryRecord(registry), "0507959045;0507959046");

  recordPhonebookEntry(registry, "0507959045", false);
  EXPECT_EQ(readPhonebookEntryRecord(registry), "0507959046");
  recordPhonebookEntry(registry, "0507959046", false);
  // Once the last name is gone the value itself is deleted rather than left empty. A second
  // removal finds nothing to do and logs no warning.
  recordPhonebookEntry(registry, "0507959046", false);  // deleted twice: nothing left to delete
  EXPECT_FALSE(rig.disk()["registry"]["HKLM\\SOFTWARE\\zelqondtsoftclient"]["values"].contains("phonebookentries"));
  EXPECT_EQ(readPhonebookEntryRecord(registry), "");
  EXPECT_EQ(warnings.lines, std::vector<std::string>{});
}

// The key is read-only here, so the write is refused; the warning carries the reason and the name,
// and the stored record is left as it was.
TEST(PhonebookEntryRecord, ARefusedKeyIsLoggedWithTheName) {
  SimRig rig(R"({"registry": {"HKLM\\SOFTWARE\\zelqondtsoftclient": {"read_only": true,
                 "values": {"phonebookentries": "0507959045"}}}})");
  Warnings warnings;
  recordPhonebookEntry(*rig.p.registry, "0507959046", true);
  EXPECT_EQ(warnings.lines, (std::vector<std::string>{"phonebook entry record not updated (access denied) for 0507959046"}));
  EXPECT_EQ(readPhonebookEntryRecord(*rig.p.registry), "0507959045");
}

}  // namespace
}  // namespace zq
