/*
 * Keeps a ";"-separated list of names in one registry string value. A pure list edit builds the
 * new text. Recording reads the stored value, applies the edit, then writes the result back, or
 * deletes the value when the result is empty.
 */
#include "platform/phonebook_entry_record.h"

#include <algorithm>
#include <vector>

#include "platform/diag_log.h"

namespace zq {
namespace {

const char* resultName(RegResult rc) {
  switch (rc) {
    case RegResult::Ok: return "ok";
    case RegResult::NotFound: return "not found";
    case RegResult::AccessDenied: return "access denied";
    case RegResult::Failed: break;
  }
  return "failed";
}

}  // namespace

std::string phonebookEntryRecordWith(const std::string& record, const std::string& name, bool written) {
  std::vector<std::string> names;
  // The bound includes record.size() so the last part is read, whether it follows a final ";" or
  // the record has no ";". An empty record ends after one pass with no names.
  for (std::size_t at = 0; at <= record.size();) {
    const std::size_t end = std::min(record.find(';', at), record.size());
    // Drops empty parts and every copy of `name`; for example, "a;b;;a" with "a" written gives
    // "b;a".
    if (end > at && record.compare(at, end - at, name) != 0) names.push_back(record.substr(at, end - at));
    at = end + 1;
  }
  if (written) names.push_back(name);
  std::string text;
  for (const auto& n : names) text += (text.empty() ? "" : ";") + n;
  return text;
}

std::string readPhonebookEntryRecord(Registry& registry) {
  RegValue value;
  if (registry.readValue(kPhonebookEntryRecordHive, kPhonebookEntryRecordKey, kPhonebookEntryRecordValue, value) !=
          RegResult::Ok ||
      value.type != RegType::String)
    return {};
  return value.str;
}

void recordPhonebookEntry(Registry& registry, const std::string& name, bool written) {
  // Creating the key first lets the write below succeed on a first run; the read then finds no
  // value and starts from "".
  RegResult rc = registry.createKey(kPhonebookEntryRecordHive, kPhonebookEntryRecordKey);
  if (rc == RegResult::Ok) {
    const std::string text = phonebookEntryRecordWith(readPhonebookEntryRecord(registry), name, written);
    rc = text.empty()
             ? registry.deleteValue(kPhonebookEntryRecordHive, kPhonebookEntryRecordKey, kPhonebookEntryRecordValue)
             : registry.writeValue(kPhonebookEntryRecordHive, kPhonebookEntryRecordKey, kPhonebookEntryRecordValue,
                                   RegValue::string(text));
    // Nothing to delete is the record already empty.
    if (rc == RegResult::NotFound && text.empty()) rc = RegResult::Ok;
  }
  if (rc != RegResult::Ok)
    logWarn(std::string("phonebook entry record not updated (") + resultName(rc) + ") for " + name);
}

}  // namespace zq
