// VNArea's drawing: the update event draws the view off screen into a GDI+ bitmap covering the
// window from its origin to the area's far corner, clipped to the area, puts the drop highlight
// on top and copies the bitmap at (0, 0) onto the host's device context in one call.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "TKPluginAPI.h"
#include "area/dragdrop/VNDragState.h"
#include "area/module/VNModuleState.h"
#include "area/module/VNTicks.h"
#include "area/monthview/VNView.h"
#include "area/object/VNArea.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/RWWinGDIPlusPageComposer.h"
#include "gdiplus/gdiplus_flat.h"

namespace {

constexpr uint32_t kHighlightFrame = 0xFF0000FFu;
constexpr uint32_t kHighlightFill = 0x80EEEEEEu;
constexpr float kHighlightPen = 0.5f;
// Larger bitmaps are not made: no window needs one, and the memory could not be had.
constexpr int64_t kMaxBitmapSide = 32767;
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;

HDC AsHDC(int64_t value) { return reinterpret_cast<HDC>(static_cast<intptr_t>(value)); }

// The bitmap's size: the area's right and bottom edges truncated; false when that makes no
// bitmap (an edge at 0 or less, or too many pixels).
bool BitmapSize(const RWRect& area, INT& width, INT& height) {
  if (!(area.right >= 1 && area.bottom >= 1 && area.right <= kMaxBitmapSide && area.bottom <= kMaxBitmapSide))
    return false;
  width = static_cast<INT>(area.right);
  height = static_cast<INT>(area.bottom);
  return int64_t{width} * height <= kMaxBitmapPixels;
}

}  // namespace

void VNArea::ExpireDropHighlight(bool markDirty) {
  if (RectIsEmpty(mDropHighlight)) return;
  // A highlight older than its time, or from a clock that has since gone back, expires.
  const int64_t age = int64_t{GetTicks()} - gDropHighlightTicks;
  if (gDropTargetArea == this && gDropHighlightTicks != 0 && age >= 0 && age <= kDropHighlightTicks) return;
  mDropHighlight = RWRect{};
  if (markDirty) mDirty = 1;
}

void VNArea::Redraw(bool now) {
  if (now && (HostIs5120OrLater() || mClip == 0)) {
    Invalidate(true);
    return;
  }
  if (mComposer == nullptr) return;
  if (IsBusy()) {
    mDirty = 1;  // drawn by the next update
    return;
  }
  HDC dc = nullptr;
  if (HostIs5120OrLater() && mCurrentBlock != nullptr && mCurrentBlock->parameters != nullptr &&
      mCurrentBlock->parameters[0] != nullptr) {
    int64_t value = 0;
    std::memcpy(&value, static_cast<const char*>(mCurrentBlock->parameters[0]) + offsetof(PA_AreaEventBlock, value),
                sizeof value);
    dc = AsHDC(value);
  } else if (mClip != 0 || now) {
    dc = AsHDC(mProperties.deviceContext);
  } else {
    dc = AsHDC(static_cast<int32_t>(PA_GetUpdateHDC()));
  }
  INT width = 0;
  INT height = 0;
  if (!BitmapSize(mAreaRect, width, height)) return;
  GpGraphics* target = nullptr;
  if (GdipCreateFromHDC(dc, &target) != Ok || target == nullptr) return;
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromGraphics(width, height, target, &bitmap) != Ok || bitmap == nullptr) {
    GdipDeleteGraphics(target);
    return;
  }
  mComposer->BeginOnBitmap(bitmap);
  RWStateToken token = mComposer->PushClip(mAreaRect);
  Draw(true);
  ExpireDropHighlight(false);
  if (!RectIsEmpty(mDropHighlight))
    mComposer->DrawRect(mDropHighlight, kHighlightPen, true, kHighlightFrame, true, kHighlightFill, 0, 0);
  mComposer->PopClip(token);
  RestoreScreenTarget();
  GdipSetTextRenderingHint(target, TextRenderingHintAntiAlias);
  GdipSetSmoothingMode(target, SmoothingModeHighQuality);
  GdipSetCompositingQuality(target, CompositingQualityHighQuality);
  GdipDrawImageRect(target, bitmap, 0, 0, static_cast<REAL>(width), static_cast<REAL>(height));
  GdipDisposeImage(bitmap);
  GdipDeleteGraphics(target);
}

VNView* VNArea::EnsureView() {
  if (mView == nullptr) {
    mView = CreateMonthView(this);
    LayoutView();
  }
  return mView;
}

bool VNArea::PrepareDrawing(bool forUpdate) {
  if (mComposer == nullptr) return false;
  EnsureView();
  if (mSettings != nullptr) mSettings->SyncFromArrays();
  // An update shows everything marked so far; what host code run by the rebuild or the drawing
  // changes (another range, a selection) marks the area again, for the next update.
  if (forUpdate) mDirty = 0;
  mView->RebuildIfNeeded();
  return true;
}

void VNArea::Draw(bool forUpdate) {
  if (!PrepareDrawing(forUpdate)) return;
  const BusyScope busy(*this);
  mView->Draw(mViewRect);
}
