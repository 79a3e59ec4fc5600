#pragma once
// The names of the phonebook entries this program wrote and has not deleted,
// ";"-separated, in the value "phonebookentries" of its machine key (32-bit
// view). The uninstaller deletes what a crash left behind, and nothing the
// program did not write.
#include <string>

#include "platform/registry.h"

namespace zq {

inline constexpr Hive kPhonebookEntryRecordHive = Hive::LocalMachine;
inline constexpr const char* kPhonebookEntryRecordKey = "SOFTWARE\\zelqondtsoftclient";
inline constexpr const char* kPhonebookEntryRecordValue = "phonebookentries";

// The record with `name` added at the end (`written`) or taken out; the other
// names keep their order, empty parts are dropped and the name is never listed
// twice.
std::string phonebookEntryRecordWith(const std::string& record, const std::string& name, bool written);

// The record as stored; "" when it is missing or cannot be read.
std::string readPhonebookEntryRecord(Registry& registry);

// Adds or removes one name: creates the key when missing, and deletes the value
// once no name is left. Logged, not fatal, when the key cannot be written.
void recordPhonebookEntry(Registry& registry, const std::string& name, bool written);

}  // namespace zq
