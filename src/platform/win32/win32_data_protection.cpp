/*
 * Encrypts and decrypts byte strings with CryptProtectData and CryptUnprotectData, loaded once
 * from crypt32 through systemFunctions. Each call wraps its input in a DATA_BLOB, lets the system
 * allocate the output into an OutBlob, and copies the bytes out before the OutBlob frees them. Any
 * failure, including a missing function, yields nullopt.
 */
#include "platform/win32/win32_data_protection.h"

#include <windows.h>
#include <wincrypt.h>

#include <climits>

#include "platform/win32/system_library.h"

namespace zq::win32 {
namespace {

// crypt32 is not one of the DLLs Windows protects: loaded from the system folder
// at run time, once.
struct DataProtectionFunctions {
  decltype(&::CryptProtectData) protectData = nullptr;
  decltype(&::CryptUnprotectData) unprotectData = nullptr;
  bool complete = false;

  bool resolveFrom(const SystemLibrary& library) {
    return library.resolve("CryptProtectData", protectData) &
           library.resolve("CryptUnprotectData", unprotectData);
  }
};

const DataProtectionFunctions& dataProtectionApi() { return systemFunctions<DataProtectionFunctions>(L"crypt32.dll"); }

// The output blob of CryptProtectData / CryptUnprotectData, freed with LocalFree.
struct OutBlob {
  DATA_BLOB blob{0, nullptr};
  ~OutBlob() {
    if (blob.pbData) {
      // After unprotect the output holds clear text, so it is wiped before the memory goes back.
      SecureZeroMemory(blob.pbData, blob.cbData);
      LocalFree(blob.pbData);
    }
  }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> Win32DataProtection::protect(const std::string& clear) {
  if (!dataProtectionApi().complete || clear.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  // DATA_BLOB has a non-const pointer, but the input is only read. An empty clear text is accepted
  // here, while unprotect refuses an empty blob.
  DATA_BLOB in{static_cast<DWORD>(clear.size()), reinterpret_cast<BYTE*>(const_cast<char*>(clear.data()))};
  OutBlob out;
  // CRYPTPROTECT_UI_FORBIDDEN makes the call fail rather than show a prompt. No description,
  // entropy or prompt structure is passed.
  if (!dataProtectionApi().protectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                       &out.blob))
    return std::nullopt;
  return std::vector<std::uint8_t>(out.blob.pbData, out.blob.pbData + out.blob.cbData);
}

std::optional<std::string> Win32DataProtection::unprotect(const std::vector<std::uint8_t>& blob) {
  if (!dataProtectionApi().complete || blob.empty() || blob.size() > static_cast<std::size_t>(INT_MAX))
    return std::nullopt;
  DATA_BLOB in{static_cast<DWORD>(blob.size()), const_cast<BYTE*>(blob.data())};
  OutBlob out;
  if (!dataProtectionApi().unprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                         &out.blob))
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
}

}  // namespace zq::win32
