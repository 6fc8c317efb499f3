/*
 * Connects the calendar core and the iCalendar engine to the host. InstallHostServices hands them
 * the functions and tables defined here, which they then call when they need a drawing call, a
 * string, a picture or the time. Both tables are static, so the addresses handed over stay valid
 * while the module is loaded.
 */
#include "area/module/VNHostServices.h"

#include <cstdint>
#include <cstring>

#include "CICalendarClock.h"
#include "Framework/UString.h"
#include "TKPluginAPI.h"
#include "area/module/VNModuleState.h"
#include "core/HostPictureSeam.h"
#include "core/RWAreaDrawing.h"
#include "win32/system_clock.h"

namespace {

// The host command that converts data of the host's own picture formats into a picture.
constexpr int32_t kConvertPictureCommand = 533;

int32_t HostVersionWord() { return gHostVersion; }

void CopyPluginProperties(PluginBlock* block, void* destination) {
  PA_GetPluginProperties(block, static_cast<PA_AreaPropertiesBlock*>(destination));
}

const RWAreaDrawServices kAreaDrawServices = {&HostVersionWord, &CopyPluginProperties, &PA_GetUpdateHDC};

void FetchStringListItem(int32_t list, int32_t item, bool ownResources, XF::UString& out) {
  PA_Unistring text = PA_LocaliseStringByID(list, item, ownResources ? 1 : 0);
  if (text.text != nullptr && text.length > 0) {
    out.SetUTF16(text.text, text.length);
  } else {
    // Without this an absent item would leave the caller's earlier text in place.
    out.Clear();
  }
  PA_DisposeUnistring(&text);
}

}  // namespace

void* ConvertPictureDataByHost(const void* data, int64_t size) {
  // The blob record holds its size as an int32_t, so larger data is refused before the cast below.
  if (data == nullptr || size <= 0 || size > INT32_MAX) return nullptr;
  PA_VarBlock records[2];
  std::memset(records, 0, sizeof records);
  records[0].kind = eVK_Blob;
  records[0].value.blob.size = static_cast<int32_t>(size);
  records[0].value.blob.handle = FromUserData(data, static_cast<int32_t>(size));
  if (records[0].value.blob.handle == nullptr) {
    sErrorCode = 0;
    return nullptr;
  }
  records[1] = PA_CreateVariable(eVK_Picture);
  PA_VarBlock result = PA_ExecuteCommandByID(kConvertPictureCommand, records, 2);
  PA_ClearVariable(&result);
  PA_ClearVariable(&records[0]);
  sErrorCode = 0;
  // The command's second parameter receives the picture, and it is returned uncleared because the
  // caller goes on using it; anything else is cleared below.
  if (records[1].kind == eVK_Picture) return records[1].value.picture;
  PA_ClearVariable(&records[1]);
  sErrorCode = 0;
  return nullptr;
}

std::time_t SystemWallClock() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const uint64_t intervals = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // A time before 1970 becomes negative here. Adding 9999999 before the division then rounds it
  // down: -1 interval gives -(10000000 / 10000000) = -1 second, where plain division would give 0.
  const int64_t sinceUnixEpoch = static_cast<int64_t>(intervals - kFileTimeUnixEpoch);
  // Whole seconds, rounded down also before 1970.
  return static_cast<std::time_t>(sinceUnixEpoch >= 0 ? sinceUnixEpoch / 10000000
                                                      : -((-sinceUnixEpoch + 9999999) / 10000000));
}

void InstallHostServices() {
  SetAreaDrawServices(&kAreaDrawServices);
  XF::SetStringListFetcher(&FetchStringListItem);
  // The API layer's picture services with the host's conversion added.
  static RWHostPictureServices pictures = [] {
    // This block runs on the first installation only; later ones hand over the same table again.
    SetHostPictureServices(nullptr);
    RWHostPictureServices services = HostPictureServices();
    services.convertPictureData = &ConvertPictureDataByHost;
    return services;
  }();
  SetHostPictureServices(&pictures);
  iCal::SetClock(&SystemWallClock);
}
