// Registry round trips through the 32-bit view, in scratch keys removed afterwards.
#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check.h"
#include "platform/win32/win32_registry.h"

using namespace zq;

namespace {

// The wrapper takes this narrow path, while removeScratch and the raw API calls spell the same key
// as wide literals, so a rename must change both forms together.
const std::string kScratch = "Software\\zelqon-win32-check";

// Deletes a key and everything under it in one registry view. It ignores failures, so it can run
// whether or not the key exists. RegDeleteTreeW with a null subkey only empties the opened key, so
// the key itself is removed afterwards.
void removeScratch(HKEY root, const wchar_t* path, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS | view, &key) == ERROR_SUCCESS) {
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
  }
  // The view flag goes to the delete as well; without it the delete acts on the process's own
  // view, and a 64-bit build would miss a key that lives in the 32-bit view.
  RegDeleteKeyExW(root, path, view, 0);
}

}  // namespace

CHECK_GROUP("registry: typed values round trip") {
  win32::Win32Registry reg;
  // Cleaning up first means a run that crashed earlier cannot leave a key behind that would break
  // the NotFound checks below.
  removeScratch(HKEY_CURRENT_USER, L"Software\\zelqon-win32-check", KEY_WOW64_32KEY);

  // Before the key exists, open, read and write each answer NotFound, so writeValue does not
  // create missing keys.
  CHECK(reg.openKey(Hive::CurrentUser, kScratch, false) == RegResult::NotFound);
  RegValue v;
  CHECK(reg.readValue(Hive::CurrentUser, kScratch, "savelang", v) == RegResult::NotFound);
  CHECK(reg.writeValue(Hive::CurrentUser, kScratch, "savelang", RegValue::string("1")) == RegResult::NotFound);

  // Leading and trailing separators name the same key.
  CHECK(reg.createKey(Hive::CurrentUser, "\\" + kScratch + "\\sub\\") == RegResult::Ok);
  // Creating a key that already exists is not an error.
  CHECK(reg.createKey(Hive::CurrentUser, kScratch + "\\sub") == RegResult::Ok);  // exists: still Ok
  // The upper-case name still opens the key, because registry key names compare without regard to
  // case.
  CHECK(reg.openKey(Hive::CurrentUser, kScratch + "\\SUB", true) == RegResult::Ok);

  // The zero bytes inside and at the end of the blob show that binary values are stored and read
  // by length, not cut at the first zero.
  const std::vector<std::uint8_t> blob = {0x01, 0x00, 0xff, 0x7f, 0x00};
  // The non-ASCII text has to survive the conversion to the wide registry form and back.
  CHECK(reg.writeValue(Hive::CurrentUser, kScratch, "username", RegValue::string("用户 user")) == RegResult::Ok);
  CHECK(reg.writeValue(Hive::CurrentUser, kScratch, "savepassword", RegValue::number(1)) == RegResult::Ok);
  CHECK(reg.writeValue(Hive::CurrentUser, kScratch, "password", RegValue::binary(blob)) == RegResult::Ok);
  // An empty string must read back as a String with no characters, not as NotFound.
  CHECK(reg.writeValue(Hive::CurrentUser, kScratch, "empty", RegValue::string("")) == RegResult::Ok);

  CHECK(reg.readValue(Hive::CurrentUser, kScratch, "username", v) == RegResult::Ok);
  CHECK(v.type == RegType::String && v.str == "用户 user");
  CHECK(reg.readValue(Hive::CurrentUser, kScratch, "savepassword", v) == RegResult::Ok);
  CHECK(v.type == RegType::Dword && v.dword == 1);
  CHECK(reg.readValue(Hive::CurrentUser, kScratch, "password", v) == RegResult::Ok);
  CHECK(v.type == RegType::Binary && v.bin == blob);
  CHECK(reg.readValue(Hive::CurrentUser, kScratch, "empty", v) == RegResult::Ok);
  CHECK(v.type == RegType::String && v.str.empty());

  // Exactly one subkey named "sub" shows that the extra separators in the first createKey made no
  // empty-named keys.
  std::vector<std::string> subKeys;
  CHECK(reg.listSubKeys(Hive::CurrentUser, kScratch, subKeys) == RegResult::Ok);
  CHECK(subKeys == std::vector<std::string>{"sub"});

  CHECK(reg.deleteValue(Hive::CurrentUser, kScratch, "username") == RegResult::Ok);
  CHECK(reg.readValue(Hive::CurrentUser, kScratch, "username", v) == RegResult::NotFound);
  // Deleting the same value a second time reports NotFound rather than Ok.
  CHECK(reg.deleteValue(Hive::CurrentUser, kScratch, "username") == RegResult::NotFound);

  removeScratch(HKEY_CURRENT_USER, L"Software\\zelqon-win32-check", KEY_WOW64_32KEY);
}

CHECK_GROUP("registry: values written by other programs") {
  win32::Win32Registry reg;
  removeScratch(HKEY_CURRENT_USER, L"Software\\zelqon-win32-check", KEY_WOW64_32KEY);
  // The key is created through the wrapper first, because RegOpenKeyExW below only opens and never
  // creates.
  CHECK(reg.createKey(Hive::CurrentUser, kScratch) == RegResult::Ok);
  HKEY key = nullptr;
  CHECK(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\zelqon-win32-check", 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                      &key) == ERROR_SUCCESS);
  // A string stored without its terminator, one with an expandable type, a
  // multi-string and a DWORD of the wrong size.
  const wchar_t text[] = {L'a', L'b', L'c'};
  // Six bytes are stored, three wide characters with no terminator; the read must stop at the
  // stored length and give "abc".
  RegSetValueExW(key, L"noterm", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  const wchar_t expand[] = L"%TEMP%\\x";
  // An expandable string reads back as a plain String with %TEMP% left unexpanded.
  RegSetValueExW(key, L"expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand), sizeof expand);
  const wchar_t multi[] = L"a\0b\0";
  // The literal adds its own terminator, so the value holds a, 0, b, 0, 0. The wrapper refuses
  // this type with Failed.
  RegSetValueExW(key, L"multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi);
  const BYTE shortDword[2] = {1, 0};
  // A REG_DWORD of only two bytes is refused with Failed rather than read as four bytes.
  RegSetValueExW(key, L"short", 0, REG_DWORD, shortDword, sizeof shortDword);
  RegCloseKey(key);

  RegValue v;
  CHECK(reg.readValue(Hive::CurrentUser, kScratch, "noterm", v) == RegResult::Ok && v.str == "abc");
  CHECK(reg.readValue(Hive::CurrentUser, kScratch, "expand", v) == RegResult::Ok && v.type == RegType::String &&
        v.str == "%TEMP%\\x");
  CHECK(reg.readValue(Hive::CurrentUser, kScratch, "multi", v) == RegResult::Failed);
  CHECK(reg.readValue(Hive::CurrentUser, kScratch, "short", v) == RegResult::Failed);
  removeScratch(HKEY_CURRENT_USER, L"Software\\zelqon-win32-check", KEY_WOW64_32KEY);
}

CHECK_GROUP("registry: machine key lands in the 32-bit view") {
  win32::Win32Registry reg;
  // The leading separator is accepted here, as in the current-user test.
  const std::string path = "\\SOFTWARE\\zelqon-win32-check";
  // Writing under HKEY_LOCAL_MACHINE needs administrator rights, so without them the group ends
  // early rather than failing.
  if (reg.createKey(Hive::LocalMachine, path) != RegResult::Ok) {
    std::printf("  (no rights on HKEY_LOCAL_MACHINE here; skipped)\n");
    return;
  }
  CHECK(reg.writeValue(Hive::LocalMachine, path, "AREACombobox2", RegValue::string("3")) == RegResult::Ok);

  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  // Only a 64-bit build can look at the native view directly. There, the 32-bit view is visible
  // under WOW6432Node, and the key must be absent from the native SOFTWARE.
  if (sizeof(void*) == 8) {
    // A 64-bit program sees the 32-bit view under WOW6432Node, and not in the native view.
    HKEY key = nullptr;
    CHECK(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\zelqon-win32-check", 0,
                        KEY_READ | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS);
    if (key) RegCloseKey(key);
    key = nullptr;
    CHECK(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\zelqon-win32-check", 0, KEY_READ | KEY_WOW64_64KEY, &key) ==
          ERROR_FILE_NOT_FOUND);
    if (key) RegCloseKey(key);
  }
  RegValue v;
  // Read back through the wrapper, the value is found in the same view it was written to.
  CHECK(reg.readValue(Hive::LocalMachine, path, "AREACombobox2", v) == RegResult::Ok && v.str == "3");
  removeScratch(HKEY_LOCAL_MACHINE, L"SOFTWARE\\zelqon-win32-check", KEY_WOW64_32KEY);
}

namespace {

// The key's access list as SDDL text, "" when it cannot be read.
std::wstring accessListOf(HKEY root, const wchar_t* path, REGSAM view) {
  // READ_CONTROL is enough to read a key's security descriptor.
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, READ_CONTROL | view, &key) != ERROR_SUCCESS) return L"";
  DWORD size = 0;
  // The first call passes no buffer and only learns the size that is needed.
  RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
  // The buffer is at least one byte so data() is never null, even if the size query gave zero.
  std::vector<BYTE> descriptor(size ? size : 1);
  std::wstring text;
  if (RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.data(), &size) == ERROR_SUCCESS) {
    LPWSTR sddl = nullptr;
    // Only the DACL part is turned into text. The string is allocated by the conversion and freed
    // with LocalFree.
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                             DACL_SECURITY_INFORMATION, &sddl, nullptr)) {
      text = sddl;
      LocalFree(sddl);
    }
  }
  RegCloseKey(key);
  return text;
}

}  // namespace

// The machine key of the record of network changes: the same key (the 32-bit
// view) for both builds, and an access list that lets only Administrators and
// SYSTEM write it, also on a key that existed before with inherited rights.
CHECK_GROUP("registry: the administrators-only machine key") {
  win32::Win32Registry reg;
  const std::string scratch = "SOFTWARE\\zelqon-win32-check-record";
  // Removing the key first means createKey below makes it again with rights inherited from
  // SOFTWARE.
  removeScratch(HKEY_LOCAL_MACHINE, L"SOFTWARE\\zelqon-win32-check-record", KEY_WOW64_32KEY);

  // Creating the key plainly first forces createAdminOnlyKey to replace an existing inherited
  // access list, not just to set one on a new key.
  CHECK(reg.createKey(Hive::LocalMachine, scratch) == RegResult::Ok);  // inherited rights first
  const std::wstring inherited = accessListOf(HKEY_LOCAL_MACHINE, L"SOFTWARE\\zelqon-win32-check-record", KEY_WOW64_32KEY);
  CHECK(reg.createAdminOnlyKey(Hive::LocalMachine, scratch) == RegResult::Ok);
  CHECK(reg.writeValue(Hive::LocalMachine, scratch, "networkjournal", RegValue::string("v1")) == RegResult::Ok);

  const std::wstring list = accessListOf(HKEY_LOCAL_MACHINE, L"SOFTWARE\\zelqon-win32-check-record", KEY_WOW64_32KEY);
  std::printf("  access list before: %ls\n  access list after:  %ls\n", inherited.c_str(), list.c_str());
  // This is a starts-with test; "D:P" marks a protected DACL, which takes no entries from its
  // parent.
  CHECK_NOTE(list.rfind(L"D:P", 0) == 0, "protected: nothing inherited from SOFTWARE");
  // In SDDL, A is allow and CI passes the entry to subkeys. KA is full key access and KR is read
  // access. SY, BA and BU stand for SYSTEM, the Administrators group and the Users group.
  CHECK(list.find(L"(A;CI;KA;;;SY)") != std::wstring::npos);
  CHECK(list.find(L"(A;CI;KA;;;BA)") != std::wstring::npos);
  CHECK(list.find(L"(A;CI;KR;;;BU)") != std::wstring::npos);
  // Three entries, no other.
  CHECK(std::count(list.begin(), list.end(), L'(') == 3);

  // Both builds meet in the 32-bit view: a 64-bit program finds the key under WOW6432Node.
  HKEY key = nullptr;
  // WOW6432Node exists only on 64-bit Windows, so this is a note rather than a hard check.
  const LSTATUS seen = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\zelqon-win32-check-record", 0,
                                     KEY_READ | KEY_WOW64_64KEY, &key);
  CHECK_NOTE(seen == ERROR_SUCCESS, "the 32-bit view of a 64-bit Windows");
  if (key) RegCloseKey(key);
  removeScratch(HKEY_LOCAL_MACHINE, L"SOFTWARE\\zelqon-win32-check-record", KEY_WOW64_32KEY);
}
