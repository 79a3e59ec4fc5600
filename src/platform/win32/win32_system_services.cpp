/*
 * Wraps the service control manager and the process operations behind ServiceControl and
 * ProcessControl. Win32ServiceControl holds one manager handle and at most one service handle, so
 * calls must go in order: connectManager, then openService, then startService; a call made too
 * early returns ERROR_INVALID_HANDLE. Its methods return 0 on success and a GetLastError code
 * otherwise. Win32ProcessControl keeps no state: each call opens its own kernel handles, and the
 * local Handle guard closes them on every return.
 */
#include "platform/win32/win32_system_services.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include "platform/win32/wide_text.h"

namespace zq::win32 {
namespace {

// Closes a kernel handle on every way out.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

int lastError() { return static_cast<int>(GetLastError()); }

}  // namespace

Win32ServiceControl::~Win32ServiceControl() {
  closeService();
  if (manager_) CloseServiceHandle(static_cast<SC_HANDLE>(manager_));
}

void Win32ServiceControl::closeService() {
  if (service_) CloseServiceHandle(static_cast<SC_HANDLE>(service_));
  service_ = nullptr;
}

// Reconnecting drops the open service as well as the old manager, so startService fails until
// openService runs again.
int Win32ServiceControl::connectManager() {
  closeService();
  if (manager_) CloseServiceHandle(static_cast<SC_HANDLE>(manager_));
  manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  return manager_ ? 0 : lastError();
}

int Win32ServiceControl::openService(const std::string& name) {
  closeService();
  // openService before any connectManager lands here.
  if (!manager_) return ERROR_INVALID_HANDLE;
  service_ = OpenServiceW(static_cast<SC_HANDLE>(manager_), widen(name).c_str(), SERVICE_ALL_ACCESS);
  return service_ ? 0 : lastError();
}

int Win32ServiceControl::startService() {
  if (!service_) return ERROR_INVALID_HANDLE;
  return StartServiceW(static_cast<SC_HANDLE>(service_), 0, nullptr) ? 0 : lastError();
}

std::vector<ProcessEntry> Win32ProcessControl::snapshot() {
  std::vector<ProcessEntry> processes;
  // A failed snapshot and a system with no processes both give an empty list.
  Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap.valid()) return processes;
  PROCESSENTRY32W entry{};
  // Process32FirstW rejects an entry whose dwSize is not set.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snap.get(), &entry); more; more = Process32NextW(snap.get(), &entry)) {
    processes.push_back({entry.th32ProcessID, fieldText(entry.szExeFile)});
  }
  return processes;
}

std::optional<std::string> Win32ProcessControl::commandLine(std::uint32_t pid) {
  using QueryInformation = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  // ntdll is in every process, and NtQueryInformationProcess is looked up at run time rather than
  // linked.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto query = ntdll ? reinterpret_cast<QueryInformation>(
                           reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationProcess")))
                     : nullptr;
  if (!query) return std::nullopt;

  Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!process.valid()) return std::nullopt;
  BOOL otherIsWow64 = FALSE, selfIsWow64 = FALSE;
  IsWow64Process(process.get(), &otherIsWow64);
  IsWow64Process(GetCurrentProcess(), &selfIsWow64);
  // The structures below have this program's layout only in a process of the same kind.
  if (otherIsWow64 != selfIsWow64) return std::nullopt;

  PROCESS_BASIC_INFORMATION basic{};
  // Any nonzero NTSTATUS is a failure, and so is a process without a PEB address.
  if (query(process.get(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0 || !basic.PebBaseAddress)
    return std::nullopt;

  // A partial read counts as failure, so a structure is never used half filled.
  auto read = [&process](const void* address, void* target, SIZE_T size) {
    SIZE_T got = 0;
    return ReadProcessMemory(process.get(), address, target, size, &got) && got == size;
  };
  PEB peb{};
  // The PEB's ProcessParameters and the command line's Buffer are addresses in the other process,
  // so each one needs its own read.
  if (!read(basic.PebBaseAddress, &peb, sizeof peb) || !peb.ProcessParameters) return std::nullopt;
  RTL_USER_PROCESS_PARAMETERS parameters{};
  if (!read(peb.ProcessParameters, &parameters, sizeof parameters)) return std::nullopt;
  const UNICODE_STRING& line = parameters.CommandLine;
  // An empty command line comes back as an empty string, not nullopt.
  if (line.Length == 0 || !line.Buffer) return std::string();
  // Length counts bytes, so a Length of 20 holds 10 wide characters, with no terminator.
  std::wstring text(line.Length / sizeof(wchar_t), L'\0');
  if (!read(line.Buffer, text.data(), text.size() * sizeof(wchar_t))) return std::nullopt;
  return narrow(text);
}

bool Win32ProcessControl::terminate(std::uint32_t pid) {
  Handle process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid));
  // The process ends with exit code 0.
  return process.valid() && TerminateProcess(process.get(), 0);
}

bool Win32ProcessControl::enableDebugPrivilege() {
  HANDLE rawToken = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &rawToken)) return false;
  Handle token(rawToken);
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &privileges.Privileges[0].Luid)) return false;
  // AdjustTokenPrivileges succeeds even when the privilege was not granted;
  // ERROR_NOT_ALL_ASSIGNED tells.
  if (!AdjustTokenPrivileges(token.get(), FALSE, &privileges, sizeof privileges, nullptr, nullptr)) return false;
  // When the privilege is not held, the call still returns TRUE and sets ERROR_NOT_ALL_ASSIGNED,
  // so only ERROR_SUCCESS means it took.
  return GetLastError() == ERROR_SUCCESS;
}

}  // namespace zq::win32
