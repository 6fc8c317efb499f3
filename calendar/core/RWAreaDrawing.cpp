// The area drawing bracket: the device context of an area event (from the event record, the
// area-properties block, a direct host call on older hosts, or a metafile recorded for the host),
// set up for drawing, and the metafile handed to the host at the end.
#include "core/RWAreaDrawing.h"

#include <cmath>
#include <cstring>

#include "HostCall.h"
#include "TKPluginAPI.h"
#include "quimbal/quimbal_picture.h"
#include "win32/gdi32.h"

namespace {

const RWAreaDrawServices kNoServices = {nullptr, nullptr, nullptr};
const RWAreaDrawServices* gServices = &kNoServices;

constexpr uint16_t kVersionDesignFromProperties = 5120;
constexpr uint16_t kVersionDCInEvent = 5122;
constexpr int16_t kEventDesignDraw = 26;
constexpr int32_t kSelectorPrintPageDC = -130;
constexpr size_t kPropertiesSize = 80;
constexpr size_t kPropertiesDCOffset = 0x46;
constexpr size_t kEventValueOffset = 2;

HDC AsHDC(int64_t value) { return reinterpret_cast<HDC>(static_cast<intptr_t>(value)); }

// Points to 0.01 mm, truncated, kept inside the int range.
int ToHundredthsMM(double points) {
  const double v = points * 2540 / 72;
  if (!(v > -2e9)) return v != v ? 0 : -2000000000;
  if (v > 2e9) return 2000000000;
  return static_cast<int>(v);
}

}  // namespace

void SetAreaDrawServices(const RWAreaDrawServices* services) { gServices = services ? services : &kNoServices; }

const RWAreaDrawServices& AreaDrawServices() { return *gServices; }

HDC CreatePrinterMetafileDC(const RWRect& rect) {
  PRINTDLGW dialog;
  std::memset(&dialog, 0, sizeof dialog);
  dialog.lStructSize = sizeof dialog;
  dialog.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  HDC reference = nullptr;
  bool fromPrinter = false;
  if (PrintDlgW(&dialog)) {
    reference = dialog.hDC;
    fromPrinter = reference != nullptr;
  }
  // The query hands out the printer's device-mode and device-names memory, which is the caller's
  // to free; the system hands it out even when it then fails to make the device context.
  if (dialog.hDevMode != nullptr) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames != nullptr) GlobalFree(dialog.hDevNames);
  if (reference == nullptr) reference = ::GetDC(nullptr);
  RECT frame;
  SetRect(&frame, ToHundredthsMM(rect.left), ToHundredthsMM(rect.top), ToHundredthsMM(rect.right),
          ToHundredthsMM(rect.bottom));
  HDC dc = CreateEnhMetaFileA(reference, nullptr, &frame, nullptr);
  if (reference) {
    if (fromPrinter) {
      DeleteDC(reference);
    } else {
      ::ReleaseDC(nullptr, reference);
    }
  }
  return dc;
}

void BeginAreaDrawing(RWAreaDrawContext& context, RWPageComposer* composer, PluginBlock* params, bool wantPicture) {
  context = RWAreaDrawContext{};
  void* event = nullptr;
  if (params && params->parameters) {
    event = params->parameters[0];
    if (const void* rect = params->parameters[1]) {
      int16_t r[4];
      std::memcpy(r, rect, sizeof r);
      context.update = RWRect{double(r[0]), double(r[1]), double(r[2]), double(r[3])};
    }
  }
  const int16_t eventCode = event ? tkpa::LoadAt<int16_t>(event) : 0;
  const RWAreaDrawServices& host = AreaDrawServices();
  const uint16_t version = static_cast<uint16_t>(host.hostVersion ? host.hostVersion() : 0);

  HDC dc = nullptr;
  if (version >= kVersionDesignFromProperties && eventCode == kEventDesignDraw) {
    uint8_t properties[kPropertiesSize] = {};
    if (host.getPluginProperties) host.getPluginProperties(params, properties);
    dc = AsHDC(tkpa::LoadAt<int64_t>(properties + kPropertiesDCOffset));
  } else if (version >= kVersionDCInEvent) {
    if (event) dc = AsHDC(tkpa::LoadAt<int64_t>(static_cast<const uint8_t*>(event) + kEventValueOffset));
  } else if (wantPicture) {
    // Older hosts answer the print page's device context to this call in param2.
    HostCallBlock block;
    tkpa::ClearBlock(block);
    block.param2 = 0;
    block.error = 0;
    if (gCallTK) {
      gCallTK(kSelectorPrintPageDC, &block);
      sErrorCode = block.error;
      dc = AsHDC(block.param2);
    }
  } else if (host.getUpdateHDC) {
    dc = AsHDC(static_cast<int64_t>(static_cast<int32_t>(host.getUpdateHDC())));
  }

  if (dc == nullptr && wantPicture) {
    dc = CreatePrinterMetafileDC(context.update);
    context.metafile = dc != nullptr ? 1 : 0;
  }
  context.hdc = dc;
  if (dc) {
    SaveDC(dc);
    SetTextAlign(dc, 0);
    if (wantPicture) {
      SetMapMode(dc, MM_ANISOTROPIC);
      const int x = GetDeviceCaps(dc, LOGPIXELSX), y = GetDeviceCaps(dc, LOGPIXELSY);
      SetWindowExtEx(dc, x, y, nullptr);
      SetViewportExtEx(dc, x, y, nullptr);
    }
  }
  if (composer) composer->BeginOnDC(dc);
}

void EndAreaDrawing(RWAreaDrawContext& context) {
  if (context.hdc == nullptr) return;
  RestoreDC(context.hdc, -1);
  if (context.metafile) {
    HENHMETAFILE emf = CloseEnhMetaFile(context.hdc);
    if (emf) {
      int16_t r[4];
      context.update.ToShortRect(r);
      Vop_AddEmfToCurrentPict(emf, r[0], r[1], r[2], r[3]);
      DeleteEnhMetaFile(emf);
    }
  }
}
