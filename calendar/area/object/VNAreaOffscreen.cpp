// VNArea off screen: areas made by routine 3, which no form holds, and the picture of an area
// (routine 57), recorded as an enhanced metafile and handed to the host.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "TKPluginAPI.h"
#include "area/monthview/VNView.h"
#include "area/object/VNArea.h"
#include "core/RWWinGDIPlusPageComposer.h"
#include "gdiplus/gdiplus_flat.h"
#include "win32/gdi32.h"

namespace {

constexpr double kPointsPerInch = 72;

}  // namespace

VNArea* VNArea::NewOffscreen(const XF::UString& name, int16_t width, int16_t height) {
  auto* area = new VNArea();
  area->mEventDepth = 0;  // no creation event runs for it
  area->mName = name;
  area->mAreaRect = RWRect{0, 0, double(height), double(width)};
  area->mEventRect = area->mAreaRect;
  area->mComposer = static_cast<RWWinGDIPlusPageComposer*>(CreatePageComposer(kComposerScreen));
  area->mComposer->BeginOnWindow(GetDesktopWindow());
  area->mView = CreateMonthView(area);
  area->LayoutView();
  return area;
}

// The metafile's frame is 0, 0, width, height of the area in points. The area is drawn into it
// with its rect's corner at the frame's origin and one unit of the area to one point: a picture
// composer draws in points already, a screen composer's pixels are scaled by the reference
// device's resolution.
HostPicture VNArea::RenderToPicture() {
  if (mComposer == nullptr || IsBusy()) return nullptr;
  const double width = mAreaRect.right - mAreaRect.left;
  const double height = mAreaRect.bottom - mAreaRect.top;
  if (!(width > 0 && height > 0)) return nullptr;

  const bool offscreen = IsOffscreen();
  HWND window = offscreen ? reinterpret_cast<HWND>(PA_GetHWND(nullptr)) : nullptr;
  HDC dc = offscreen ? ::GetDC(window) : reinterpret_cast<HDC>(static_cast<intptr_t>(mProperties.deviceContext));
  const GpRectF frame{0, 0, static_cast<REAL>(width), static_cast<REAL>(height)};
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  GpMetafile* metafile = nullptr;
  const GpStatus status =
      GdipRecordMetafile(dc, EmfTypeEmfPlusDual, &frame, MetafileFrameUnitPoint, nullptr, &metafile);
  if (offscreen) ::ReleaseDC(window, dc);
  if (status != Ok || metafile == nullptr) return nullptr;

  mComposer->BeginOnBitmap(metafile);
  const double scale = mComposer->Mode() == kComposerPicture || dpi <= 0 ? 1.0 : dpi / kPointsPerInch;
  const float toFrame[6] = {static_cast<float>(scale), 0, 0, static_cast<float>(scale),
                            static_cast<float>(-mAreaRect.left * scale), static_cast<float>(-mAreaRect.top * scale)};
  mComposer->MultiplyTransform(toFrame);
  {
    const RWClipGuard clip(mComposer, mAreaRect);
    Draw();
  }
  if (offscreen) {
    mComposer->BeginOnWindow(GetDesktopWindow());
  } else {
    RestoreScreenTarget();
  }

  HostPicture picture = nullptr;
  HENHMETAFILE emf = nullptr;
  if (GdipGetHemfFromMetafile(metafile, &emf) == Ok && emf != nullptr) {
    const UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
    // A zeroed buffer; calloc takes a large one from pages the system has zeroed already.
    const std::unique_ptr<BYTE, void (*)(void*)> bytes(static_cast<BYTE*>(std::calloc(size > 0 ? size : 1, 1)),
                                                       std::free);
    if (bytes != nullptr && size > 0 && size <= INT32_MAX && GetEnhMetaFileBits(emf, size, bytes.get()) == size)
      picture = PA_CreatePicture(bytes.get(), static_cast<int32_t>(size));
    DeleteEnhMetaFile(emf);
  }
  GdipDisposeImage(metafile);
  return picture;
}
