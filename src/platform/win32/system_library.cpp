#include "platform/win32/system_library.h"

#include <string>

#include "platform/diag_log.h"
#include "platform/win32/wide_text.h"

namespace zq::win32 {

namespace {

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

// The system folder with a trailing backslash, or empty.
std::wstring systemFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring path(folder, n);
  if (path.back() != L'\\') path.push_back(L'\\');
  return path;
}

}  // namespace

bool restrictDllSearchToSystemFolder() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  SetDefaultDllDirectoriesFn setDefault = nullptr;
  if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll"))
    setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  return setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE loadSystemLibrary(const wchar_t* fileName) {
  HMODULE module = LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER) {
    // The flag is unknown before KB2533623: name the file by its full path in
    // the system folder instead, so the program's folder is never searched.
    const std::wstring folder = systemFolder();
    if (!folder.empty()) module = LoadLibraryExW((folder + fileName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  if (!module) logWarn("system DLL " + narrow(fileName) + " not loaded (" + std::to_string(GetLastError()) + ")");
  return module;
}

}  // namespace zq::win32
