// UIScrollClient: what a scroll bar tells the object it scrolls. Calendar areas are scroll
// clients, but no area creates a scroll bar, so nothing calls them yet.
#pragma once

#include <cstdint>

class UIScrollClient {
 public:
  UIScrollClient() = default;
  UIScrollClient(const UIScrollClient&) = delete;
  UIScrollClient& operator=(const UIScrollClient&) = delete;
  virtual ~UIScrollClient() = default;

  // The scroll bar of the given orientation moved to value.
  virtual void ScrollChanged(int32_t orientation, int32_t value) = 0;
};
