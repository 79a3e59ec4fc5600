/*
 * Carries out each registry operation in the same way: it trims the path, opens the key through
 * Key in the 32-bit view, makes the advapi32 call and folds the status into RegResult with
 * fromError. Key closes its handle in its destructor, so no return path leaks one. readValue asks
 * for the size first, retries if the value grows, and converts strings, DWORDs and binary data
 * into RegValue; writeValue does the reverse. createAdminOnlyKey builds a security descriptor from
 * kAdminOnlyKeySddl and applies it both when creating the key and afterwards.
 */
#include "platform/win32/win32_registry.h"

#include <windows.h>

#include <cstring>
#include <iterator>

#include "platform/win32/admin_only_access.h"
#include "platform/win32/wide_text.h"

namespace zq::win32 {
namespace {

// Both not-found codes become NotFound, and every code other than the four listed becomes Failed.
RegResult fromError(LONG rc) {
  switch (rc) {
    case ERROR_SUCCESS: return RegResult::Ok;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return RegResult::NotFound;
    case ERROR_ACCESS_DENIED: return RegResult::AccessDenied;
    default: return RegResult::Failed;
  }
}

// Any hive other than LocalMachine maps to HKEY_CURRENT_USER.
HKEY rootOf(Hive hive) { return hive == Hive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// "\SOFTWARE\x\" and "SOFTWARE\x" name the same key; the API wants neither
// a leading nor a trailing separator.
std::wstring keyPath(const std::string& path) {
  // For example, "\SOFTWARE\x\" (12 characters) leaves begin at 1 and end at 11, giving
  // "SOFTWARE\x"; a path made only of separators gives an empty path.
  std::size_t begin = 0, end = path.size();
  while (begin < end && path[begin] == '\\') ++begin;
  while (end > begin && path[end - 1] == '\\') --end;
  return widen(std::string_view(path).substr(begin, end - begin));
}

// An open key, closed on every way out.
class Key {
 public:
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  // KEY_WOW64_32KEY is added to whatever access the caller asks for, so every open in this file
  // uses the 32-bit view.
  LONG open(Hive hive, const std::string& path, REGSAM access) {
    return RegOpenKeyExW(rootOf(hive), keyPath(path).c_str(), 0, access | KEY_WOW64_32KEY, &key_);
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

RegResult Win32Registry::openKey(Hive hive, const std::string& path, bool writable) {
  Key key;
  // This only probes the key: it is closed again when key goes out of scope, so the result says
  // only whether it could be opened with that access.
  return fromError(key.open(hive, path, writable ? KEY_READ | KEY_WRITE : KEY_READ));
}

RegResult Win32Registry::createKey(Hive hive, const std::string& path) {
  HKEY key = nullptr;
  const LONG rc = RegCreateKeyExW(rootOf(hive), keyPath(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_READ | KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
  // An existing key also succeeds here; the handle is closed at once because only the status is
  // returned.
  if (rc == ERROR_SUCCESS) RegCloseKey(key);
  return fromError(rc);
}

RegResult Win32Registry::createAdminOnlyKey(Hive hive, const std::string& path) {
  const SecurityDescriptor access(kAdminOnlyKeySddl);
  // If the descriptor cannot be built, its own error code becomes the result.
  if (!access.get()) return fromError(static_cast<LONG>(access.error()));
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), access.get(), FALSE};
  HKEY key = nullptr;
  // WRITE_DAC is requested so the DACL can be set afterwards; PROTECTED_DACL_SECURITY_INFORMATION
  // keeps the key from inheriting entries from its parent.
  LONG rc = RegCreateKeyExW(rootOf(hive), keyPath(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_WRITE | WRITE_DAC | KEY_WOW64_32KEY, &attributes, &key, nullptr);
  if (rc != ERROR_SUCCESS) return fromError(rc);
  // A key that was there already keeps its old list through the creation.
  rc = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, access.get());
  RegCloseKey(key);
  return fromError(rc);
}

RegResult Win32Registry::readValue(Hive hive, const std::string& path, const std::string& name, RegValue& out) {
  Key key;
  LONG rc = key.open(hive, path, KEY_QUERY_VALUE);
  if (rc != ERROR_SUCCESS) return fromError(rc);

  const std::wstring valueName = widen(name);
  std::vector<BYTE> data;
  DWORD type = 0;
  DWORD size = 0;
  // A null buffer makes this call report only the value's size and type.
  rc = RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size);
  // The value may grow between the size query and the read: retry until it fits.
  for (int attempt = 0; rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA; ++attempt) {
    // The loop runs only while the key answers with success or more data, and it gives up as
    // Failed after eight reads.
    if (attempt == 8) return RegResult::Failed;
    data.resize(size + sizeof(wchar_t));  // room for a missing terminator
    DWORD got = size;
    rc = RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, data.data(), &got);
    if (rc == ERROR_SUCCESS) {
      size = got;
      break;
    }
    if (rc == ERROR_MORE_DATA) size = got;
  }
  if (rc != ERROR_SUCCESS) return fromError(rc);

  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      // The byte count is divided by two, so an odd trailing byte is dropped.
      std::wstring text(size / sizeof(wchar_t), L'\0');
      std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
      // Stored strings may or may not carry their terminator (or several).
      while (!text.empty() && text.back() == L'\0') text.pop_back();
      // For example, L"ab\0\0" is stripped to "ab", while L"a\0b" is cut at the embedded
      // terminator to "a".
      const std::size_t nul = text.find(L'\0');
      if (nul != std::wstring::npos) text.resize(nul);
      out = RegValue::string(narrow(text));
      return RegResult::Ok;
    }
    case REG_DWORD: {
      // A REG_DWORD of any size other than four bytes is refused.
      if (size != sizeof(DWORD)) return RegResult::Failed;
      DWORD number = 0;
      std::memcpy(&number, data.data(), sizeof number);
      out = RegValue::number(number);
      return RegResult::Ok;
    }
    case REG_BINARY:
      // Only size bytes are copied, which leaves out the two spare bytes added for a terminator.
      out = RegValue::binary(std::vector<std::uint8_t>(data.begin(), data.begin() + size));
      return RegResult::Ok;
    default:
      // Multi-strings, 64-bit numbers and the like are not values this program writes.
      return RegResult::Failed;
  }
}

RegResult Win32Registry::writeValue(Hive hive, const std::string& path, const std::string& name,
                                    const RegValue& value) {
  Key key;
  LONG rc = key.open(hive, path, KEY_SET_VALUE);
  if (rc != ERROR_SUCCESS) return fromError(rc);

  const std::wstring valueName = widen(name);
  switch (value.type) {
    case RegType::String: {
      const std::wstring text = widen(value.str);
      // The length includes the terminator: "ab" is written as 3 × 2 = 6 bytes.
      rc = RegSetValueExW(key.get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
      break;
    }
    case RegType::Dword: {
      const DWORD number = value.dword;
      rc = RegSetValueExW(key.get(), valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                          sizeof number);
      break;
    }
    case RegType::Binary:
      rc = RegSetValueExW(key.get(), valueName.c_str(), 0, REG_BINARY, value.bin.data(),
                          static_cast<DWORD>(value.bin.size()));
      break;
  }
  return fromError(rc);
}

RegResult Win32Registry::deleteValue(Hive hive, const std::string& path, const std::string& name) {
  Key key;
  const LONG rc = key.open(hive, path, KEY_SET_VALUE);
  if (rc != ERROR_SUCCESS) return fromError(rc);
  return fromError(RegDeleteValueW(key.get(), widen(name).c_str()));
}

RegResult Win32Registry::listSubKeys(Hive hive, const std::string& path, std::vector<std::string>& out) {
  Key key;
  LONG rc = key.open(hive, path, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE);
  if (rc != ERROR_SUCCESS) return fromError(rc);

  // out is cleared only once the key is open; if enumeration fails partway, it keeps the names
  // read so far.
  out.clear();
  // Key names are at most 255 characters.
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    // chars is reset on each pass because RegEnumKeyExW overwrites it with the length it wrote.
    DWORD chars = static_cast<DWORD>(std::size(name));
    rc = RegEnumKeyExW(key.get(), index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) return RegResult::Ok;
    if (rc != ERROR_SUCCESS) return fromError(rc);
    out.push_back(narrow(std::wstring_view(name, chars)));
  }
}

}  // namespace zq::win32
