/*
 * Clamps a range, page and position into agreement and passes them to a Win32 scroll-bar control;
 * SetValue goes through SetRange, so both share that clamping.
 */
#include "area/monthview/UIScrollBar.h"

#include <algorithm>

#include "win32/user32_scrollbar.h"

void UIScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t page, int32_t value) {
  mMinimum = minimum;
  mMaximum = std::max(maximum, minimum);
  mPage = mMaximum == mMinimum ? 0 : std::max(page, 0);
  mValue = std::clamp(value, mMinimum, mMaximum);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  if (mMaximum > mMinimum) {
    info.nMin = mMinimum;
    // Computed in 64 bits: the page added to a large maximum stays within int32 by clamping.
    info.nMax = static_cast<int>(std::min<int64_t>(int64_t{mMaximum} + mPage - 1, INT32_MAX));
    // With maximum 10 and page 3, nMax is 12, so the thumb's last position, nMax - nPage + 1, is
    // 10 again.
    info.nPage = static_cast<UINT>(mPage);
    info.nPos = mValue;
  }
  SetScrollInfo(mControl, SB_CTL, &info, TRUE);
}

void UIScrollBar::SetValue(int32_t value) {
  if (value != mValue) SetRange(mMinimum, mMaximum, mPage, value);
}
