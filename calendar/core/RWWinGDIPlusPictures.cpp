// The GDI+ page composer's pictures: the cached drawable form of a picture value, placement by
// format, and the centred picture of the popups.
#include <algorithm>

#include "core/GdiplusFileBytes.h"
#include "core/RWNativePicture.h"
#include "core/RWWinGDIPlusPageComposer.h"
#include "gdiplus/gdiplus_flat.h"

RWWinPictData::~RWWinPictData() {
  if (image) GdipDisposeImage(image);
  picture.Clear();
}

namespace {

// A GDI+ image of the native picture's file bytes, or null.
GpImage* ImageOfNative(RWValueObject* object) {
  auto* native = dynamic_cast<RWNativePicture*>(object);
  if (native == nullptr) return nullptr;
  const std::vector<uint8_t> bytes = native->Bytes();
  if (bytes.empty()) return nullptr;
  return BitmapFromFileBytes(bytes.data(), bytes.size());
}

}  // namespace

void RWWinGDIPlusPageComposer::PreparePicture(RWRect& rect, const RWValue& picture, int format, RWPictData** cache,
                                              bool fit) {
  RWPictData* local = nullptr;
  RWPictData** cell = cache ? cache : &local;
  if (*cell == nullptr) {
    auto* data = new RWWinPictData;
    data->picture.Assign(picture);
    const int32_t kind = data->picture.Kind();
    if (kind >= kRWHostPicture && kind <= kRWPictureFileLast) data->picture.MakeNativePicture();
    const int32_t now = data->picture.Kind();
    if ((now == kRWNativePicture || now == kRWObject) && data->picture.Pointer() != nullptr) {
      data->image = ImageOfNative(static_cast<RWValueObject*>(data->picture.Pointer()));
      if (data->image) {
        UINT w = 0, h = 0;
        GdipGetImageWidth(data->image, &w);
        GdipGetImageHeight(data->image, &h);
        data->width = static_cast<float>(w);
        data->height = static_cast<float>(h);
      }
    }
    *cell = data;
  }
  FitPictureRect(rect, format, *cell, fit);
  delete local;
}

void RWWinGDIPlusPageComposer::DrawPicture(const RWRect& rect, const RWValue& picture, int format, RWPictData** cache,
                                           bool selected) {
  if (!mGraphics) return;
  RWPictData* local = nullptr;
  RWPictData** cell = cache ? cache : &local;
  if (*cell == nullptr) {
    RWRect copy = rect;
    PreparePicture(copy, picture, format, cell, false);
  }
  auto* data = dynamic_cast<RWWinPictData*>(*cell);
  if (data && data->image) {
    const double w = data->width, h = data->height;
    const double width = rect.right - rect.left, height = rect.bottom - rect.top;
    double x = rect.left, y = rect.top, dw = w, dh = h;
    if (format == kPictCentered) {
      x = rect.left + (width - w) / 2;
      y = rect.top + (height - h) / 2;
    } else if (format == kPictScaledToFit) {
      dw = std::max(0.0, width);
      dh = std::max(0.0, height);
    } else if (format == kPictScaledProp || format == kPictScaledPropCentered) {
      double s = (w > 0 && h > 0) ? std::min(1.0, std::min(width / w, height / h)) : 0;
      if (!(s > 0)) s = 0;
      dw = s * w;
      dh = s * h;
      if (format == kPictScaledPropCentered) {
        x = rect.left + (width - dw) / 2;
        y = rect.top + (height - dh) / 2;
      }
    }
    // A picture scaled into a box with its right before its left or its bottom above its top
    // has no size: GDI+ would draw it, and its highlight, mirrored beside the box.
    if (dw > 0 && dh > 0) {
      Check(GdipDrawImageRect(mGraphics, data->image, static_cast<REAL>(x), static_cast<REAL>(y),
                              static_cast<REAL>(dw), static_cast<REAL>(dh)));
      if (selected) {
        const uint32_t half = (HighlightColour() & 0x00FFFFFFu) | 0x80000000u;
        if (GpBrush* brush = NewBrush(half)) {
          Check(GdipFillRectangle(mGraphics, brush, static_cast<REAL>(x), static_cast<REAL>(y),
                                  static_cast<REAL>(dw), static_cast<REAL>(dh)));
          GdipDeleteBrush(brush);
        }
      }
    }
  }
  delete local;
}

void RWWinGDIPlusPageComposer::DrawPictureCentered(const RWValue& picture, const RWRect& box) {
  RWPictData* cache = nullptr;
  RWRect r = box;
  PreparePicture(r, picture, kPictNatural, &cache, true);
  r.bottom = std::min(r.bottom, box.bottom);
  r.right = std::min(r.right, box.right);
  PreparePicture(r, picture, kPictScaledProp, &cache, true);
  // Fitting takes the natural width again for a rectangle without width: in a box without width
  // the picture has none either, rather than its natural width over the box's neighbours.
  r.bottom = std::min(r.bottom, box.bottom);
  r.right = std::min(r.right, box.right);
  const double height = r.bottom - r.top, width = r.right - r.left;
  r.top = box.top + ((box.bottom - box.top) - height) / 2;
  r.left = box.left + ((box.right - box.left) - width) / 2;
  r.bottom = r.top + height;
  r.right = r.left + width;
  DrawPicture(r, picture, kPictScaledProp, &cache, false);
  delete cache;
}
