#pragma once
// The access list of what the elevated client must trust at its next start:
// Administrators and SYSTEM have full control, the computer's users may read.
// Protected: nothing is inherited from the parent, whose rights may be looser.
#include <windows.h>

namespace zq::win32 {

// Security descriptor text (SDDL) of the list, for registry keys ("K" rights)
// and for folders and files ("F" rights). Both apply to children too.
inline constexpr const wchar_t* kAdminOnlyKeySddl = L"D:P(A;CI;KA;;;SY)(A;CI;KA;;;BA)(A;CI;KR;;;BU)";
inline constexpr const wchar_t* kAdminOnlyFolderSddl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)";

// A self-relative security descriptor made from SDDL text, freed on every way out.
class SecurityDescriptor {
 public:
  explicit SecurityDescriptor(const wchar_t* sddl);
  ~SecurityDescriptor();
  SecurityDescriptor(const SecurityDescriptor&) = delete;
  SecurityDescriptor& operator=(const SecurityDescriptor&) = delete;

  // Null when the text could not be converted (GetLastError tells why).
  PSECURITY_DESCRIPTOR get() const { return descriptor_; }
  DWORD error() const { return error_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  DWORD error_ = 0;
};

}  // namespace zq::win32
