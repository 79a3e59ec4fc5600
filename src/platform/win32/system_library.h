#pragma once
// DLLs that are not among the ones Windows protects (its KnownDLLs) are never
// named in the executable's import table: an elevated program started from a
// Downloads folder would otherwise load a DLL planted beside it. They are
// loaded here, at run time, from the system folder only.
#include <windows.h>

namespace zq::win32 {

// Restricts the DLL search of the whole process to the system folder
// (SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)): whatever a system
// DLL loads later comes from there too. Call first thing in the entry. False
// when the call is missing (Windows 7 without update KB2533623); loading
// through SystemLibrary still names the system folder then. The caller logs it.
bool restrictDllSearchToSystemFolder();

// LoadLibraryExW(fileName, LOAD_LIBRARY_SEARCH_SYSTEM32), or the full system
// path where that flag is unknown; null (logged) when it cannot be loaded.
HMODULE loadSystemLibrary(const wchar_t* fileName);

// One DLL from the system folder, loaded for the rest of the process (its
// functions may be called from threads that outlive any owner). A missing DLL
// or function leaves the pointer null; callers answer with an error then.
class SystemLibrary {
 public:
  // fileName: a bare file name such as L"rasapi32.dll".
  explicit SystemLibrary(const wchar_t* fileName) : module_(loadSystemLibrary(fileName)) {}
  bool loaded() const { return module_ != nullptr; }

  // Sets target to the named export, or to null; true when found.
  template <typename F>
  bool resolve(const char* name, F& target) const {
    target = module_ ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
    return target != nullptr;
  }

 private:
  HMODULE module_ = nullptr;
};

// The function table of one system DLL, filled once for the process and kept
// (a dial notifier or an abandoned HTTP transfer may outlive any owner). Table
// has `bool complete` and `bool resolveFrom(const SystemLibrary&)`, which is
// true when every function was found.
template <typename Table>
const Table& systemFunctions(const wchar_t* fileName) {
  static const Table table = [fileName] {
    Table t;
    t.complete = t.resolveFrom(SystemLibrary(fileName));
    return t;
  }();
  return table;
}

}  // namespace zq::win32
