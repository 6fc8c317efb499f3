#include "core/RWPageComposer.h"

#include <algorithm>

void FitPictureRect(RWRect& rect, int format, const RWPictData* picture, bool fit) {
  if (picture == nullptr || !picture->HasPicture()) {
    rect.right = rect.left;
    rect.bottom = rect.top;
    return;
  }
  const double w = picture->NaturalWidth(), h = picture->NaturalHeight();
  if (format == kPictNatural) {
    rect.right = rect.left + w;
    rect.bottom = rect.top + h;
    return;
  }
  if (!fit) return;
  if (rect.right - rect.left == 0) rect.right = rect.left + w;
  if (rect.bottom - rect.top == 0) rect.bottom = rect.top + h;
  if (format == kPictScaledToFit || format == kPictScaledProp || format == kPictScaledPropCentered) {
    // A rectangle with its right before its left or its bottom above its top holds nothing: a
    // negative scale would place the picture mirrored on the other side of the corner.
    double s = 0;
    if (w > 0 && h > 0) s = std::min(1.0, std::min((rect.right - rect.left) / w, (rect.bottom - rect.top) / h));
    if (!(s > 0)) s = 0;
    rect.bottom = rect.top + s * h;
    rect.right = rect.left + s * w;
  } else {
    rect.bottom = rect.top + h;
  }
}
