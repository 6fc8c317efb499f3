// Routines 42 and 43: the host's print settings kept in a BLOB behind an 8-byte header ('PSTK'
// and 0x00010000 in the writer's byte order), and handed back, converted when the BLOB was
// written in the other byte order.
#include <cstring>

#include "ExtraCommands.h"
#include "LegacyAPI/LegacyAPI.h"

namespace {

constexpr int32_t kSignature = 0x5053544B;         // 'PSTK'
constexpr int32_t kVersion = 0x00010000;
constexpr int32_t kSwappedSignature = 0x4B545350;
constexpr int32_t kSwappedVersion = 0x00000100;
constexpr int32_t kHeaderSize = 8;

}  // namespace

void XC_PrintSettingsToBlob(PluginBlock* block) {
  const int32_t size = PA_GetBlobParameter(block, 1, nullptr);
  // The BLOB's bytes are copied into this handle: one the host makes shorter is no place for them.
  HostHandle blob = PA_NewHandleChecked(size);
  if (blob == nullptr) {
    PA_ReturnLong(block, -1);
    return;
  }
  if (size > 0) {
    char* data = PA_LockHandle(blob);
    // Host code run during these calls may have stored another BLOB in the parameter (routine
    // 42 run on it): only the BLOB measured, still held by the parameter, fits the copy.
    HostHandle present = PA_GetBlobHandleParameter(block, 1);
    if (data != nullptr && PA_GetHandleSize(present) == size &&
        PA_GetBlobHandleParameter(block, 1) == present)
      ToUserData(present, data);
    PA_UnlockHandle(blob);
  }
  int32_t status = 0;
  if (PA_OpenPrinterSession()) {
    LegacyCallBlock call;
    xcapi::ClearBlock(call);
    xcapi::CallHost(eLS_GetPrintSettings, call, xcapi::ErrorRule::HostError);
    status = call.error;
    if (status == 1) {
      const auto settings = static_cast<HostHandle>(call.handle);
      const int64_t total = static_cast<int64_t>(PA_GetHandleSize(settings)) + kHeaderSize;
      // An answer of 1 without a handle hands over no settings, and settings whose size the host
      // could not tell cannot be copied: storing the header alone would replace the settings the
      // BLOB held with none, as if they had been taken.
      const bool measured = settings != nullptr && PA_GetLastError() == 0;
      bool filled = false;
      if (measured && total <= 0x7FFFFFFF &&
          PA_SetHandleSize(blob, static_cast<int32_t>(total)) &&
          PA_GetHandleSize(blob) == total) {
        char* to = PA_LockHandle(blob);
        char* from = PA_LockHandle(settings);
        // Settings that could not be read are not stored as if they had been.
        if (to != nullptr && (from != nullptr || total == kHeaderSize)) {
          PA_MoveBlock(from, to + kHeaderSize, static_cast<int32_t>(total - kHeaderSize));
          std::memcpy(to, &kSignature, 4);
          std::memcpy(to + 4, &kVersion, 4);
          filled = PA_SetBlobParameter(block, 1, to, static_cast<int32_t>(total));
        }
        PA_UnlockHandle(settings);
        PA_UnlockHandle(blob);
      }
      // The settings came but could not be stored: a failure, not 1.
      if (!filled) status = -1;
      PA_DisposeHandle(settings);
    }
    PA_ClosePrinterSession();
  }
  PA_DisposeHandle(blob);
  PA_ReturnLong(block, status);
}

void XC_BlobToPrintSettings(PluginBlock* block) {
  HostHandle blob = PA_GetBlobHandleParameter(block, 1);
  if (blob == nullptr) {
    PA_ReturnLong(block, -1);
    return;
  }
  // Host code run during any host call below may run routine 42 on this BLOB, which stores a new
  // one in the parameter and frees this one: the BLOB measured is read, locked and unlocked only
  // while the parameter still holds it, and its settings are otherwise not handed on.
  const auto held = [block, blob] { return PA_GetBlobHandleParameter(block, 1) == blob; };
  const int32_t size = PA_GetHandleSize(blob);
  if (!PA_OpenPrinterSession()) {
    PA_ReturnLong(block, 0);
    return;
  }
  int32_t status = -1;
  const int32_t n = size - kHeaderSize;
  HostHandle settings = n >= 0 ? PA_NewHandle(n) : nullptr;
  if (settings != nullptr && PA_GetHandleSize(settings) == n && held()) {
    const char* data = PA_LockHandle(blob);
    int32_t signature = 0, version = 0;
    if (data != nullptr && held()) {
      std::memcpy(&signature, data, 4);
      std::memcpy(&version, data + 4, 4);
    }
    const bool native = signature == kSignature && version == kVersion;
    const bool swapped = signature == kSwappedSignature && version == kSwappedVersion;
    if (native || swapped) {
      LegacyCallBlock call;
      xcapi::ClearBlock(call);
      const int32_t options = PA_GetLongParameter(block, 2);
      char* to = PA_LockHandle(settings);
      // Settings that could not be copied into their handle are not handed to the host.
      const bool copied = held() && (to != nullptr || n == 0);
      if (copied) PA_MoveBlock(data + kHeaderSize, to, n);
      PA_UnlockHandle(settings);
      if (copied) {
        if (swapped) {
          call.handle = settings;
          call.param1 = version;
          xcapi::CallHost(eLS_SwapPrintSettings, call, xcapi::ErrorRule::HostError);
        }
        call.handle = settings;
        call.param1 = options;
        xcapi::CallHost(eLS_SetPrintSettings, call, xcapi::ErrorRule::HostError);
        status = call.error;
      }
    }
    if (held()) PA_UnlockHandle(blob);
  }
  PA_DisposeHandle(settings);
  PA_ClosePrinterSession();
  PA_ReturnLong(block, status);
}
