/*
 * Wraps SDDL conversion: on failure the GetLastError code is kept in error_ and the pointer stays
 * null, which the destructor then skips.
 */
#include "platform/win32/admin_only_access.h"

#include <sddl.h>

namespace zq::win32 {

SecurityDescriptor::SecurityDescriptor(const wchar_t* sddl) {
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor_, nullptr)) {
    error_ = GetLastError();
    descriptor_ = nullptr;
  }
}

SecurityDescriptor::~SecurityDescriptor() {
  if (descriptor_) LocalFree(descriptor_);
}

}  // namespace zq::win32
