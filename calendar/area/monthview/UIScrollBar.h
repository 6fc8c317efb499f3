// UIScrollBar: a Win32 scroll-bar control showing a range, a page and a position. An area keeps
// slots for two of them ('scrl', 'scrt'), but no area makes one: those properties only store the
// offsets.
#pragma once

#include <cstdint>

#include "win32/win32_types.h"

class UIScrollBar {
 public:
  explicit UIScrollBar(HWND control) : mControl(control) {}

  // Shows the range from minimum to maximum with a page of page units at value: the value is
  // clamped into the range, the control's maximum includes the page (maximum + page - 1), and a
  // range that the page covers whole (maximum not above minimum) shows empty, without a page.
  void SetRange(int32_t minimum, int32_t maximum, int32_t page, int32_t value);
  // A changed value is shown within the range and page set last.
  void SetValue(int32_t value);

  int32_t Minimum() const { return mMinimum; }
  int32_t Maximum() const { return mMaximum; }
  int32_t Page() const { return mPage; }
  int32_t Value() const { return mValue; }

 private:
  HWND mControl;
  int32_t mMinimum = 0;
  int32_t mMaximum = 0;
  int32_t mPage = 0;
  int32_t mValue = 0;
};
