// The ids of an area's styles (copied from the default styles), by what the month view draws
// with each.
#pragma once

#include <cstdint>

enum VNStyleId : int32_t {
  kDayBackgroundStyle = 1,
  kUnusedDayStyle = 3,  // the cells outside the displayed month
  kTodayStyle = 4,      // today's cell
  kDayNumberStyle = 5,
  kDayNameStyle = 6,  // the weekday-name header
  kEventStyle = 7,
  kBannerStyle = 8,
  kSpecialDayStyle = 9,  // the base of every special day's own style
};
