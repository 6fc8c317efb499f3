// The month grid that the calendar area's month view draws: one row of 7 cells per week
// touched by a range of days, the first column being the first day of the week.
#include "CICalendarDateTime.h"
#include "CICalendarDateTimeKey.h"
#include "CICalendarDuration.h"
#include "CICalendarSharedZones.h"
#include "CICalendarUtils.h"

int32_t gFirstDayOfWeek = 0;

namespace iCal {

namespace {

// Ranges longer than this are cut: no month view asks for more than a few weeks, and the
// grid must not grow without bound on a wild range.
constexpr int64_t kMaxGridDays = 100000;

int32_t Cell(const CICalendarDateTime& d, bool inside) {
  const int32_t low = inside ? d.GetDay() + 128 : 128 - d.GetDay();
  return static_cast<int32_t>((static_cast<uint32_t>(d.GetYear()) << 16) |
                              (static_cast<uint32_t>(d.GetMonth()) << 8) | static_cast<uint32_t>(low));
}

bool SameDate(const CICalendarDateTime& a, const CICalendarDateTime& b) {
  return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

// The whole days from from to last, counted on the wall clock when both read one clock (one zone,
// or a floating side read in the other's): a range over a change to summer time is an hour
// short in seconds, which lost the last day of its month. Values in two zones are measured by
// their instants.
int64_t WholeDays(const CICalendarDateTime& from, const CICalendarDateTime& last) {
  const CICalendarTimezone& a = from.GetTimezone();
  const CICalendarTimezone& b = last.GetTimezone();
  int64_t fromWall = 0;
  int64_t lastWall = 0;
  if ((!a.HasZone() || !b.HasZone() || SameZoneValue(a, b)) && WallKey(from, fromWall) && WallKey(last, lastWall))
    return (lastWall - fromWall) / 86400;
  return (last - from).GetTotalSeconds() / 86400;
}

}  // namespace

void CICalendarDateTime::GetMonthGrid(const CICalendarDateTime& last, std::vector<std::vector<int32_t>>& weeks,
                                      int32_t today[2]) const {
  const CICalendarDateTime t = GetToday(nullptr);
  today[0] = today[1] = -1;
  weeks.clear();
  const int32_t first = static_cast<int32_t>(FloorMod(gFirstDayOfWeek, 7));
  const int32_t col0 = static_cast<int32_t>(FloorMod(int64_t(GetDayOfWeek()) - first, 7));
  int64_t n = WholeDays(*this, last);
  if (n > kMaxGridDays) n = kMaxGridDays;

  auto place = [&](const CICalendarDateTime& d, int32_t row, int32_t col, bool inside) {
    weeks[static_cast<size_t>(row)][static_cast<size_t>(col)] = Cell(d, inside);
    if (SameDate(d, t)) {
      today[0] = row;
      today[1] = col;
    }
  };

  CICalendarDateTime cur(*this);
  int32_t row = -1;
  int32_t col = col0;
  for (int64_t j = 1; j <= n; ++j) {
    if (j == 1 || col == 0) {
      weeks.emplace_back(7, 0);
      ++row;
    }
    place(cur, row, col, true);
    col = col == 6 ? 0 : col + 1;
    cur.SetWideFields(cur.GetYear(), cur.GetMonth(), int64_t(cur.GetDay()) + 1, cur.GetHours(), cur.GetMinutes(),
                      cur.GetSeconds());
  }
  if (row < 0) return;  // an empty range makes no row
  for (; col != 0 && col <= 6; ++col) {
    place(cur, row, col, false);
    cur.SetWideFields(cur.GetYear(), cur.GetMonth(), int64_t(cur.GetDay()) + 1, cur.GetHours(), cur.GetMinutes(),
                      cur.GetSeconds());
  }
  if (col0 != 0) {
    CICalendarDateTime before(*this);
    for (int32_t c = col0 - 1; c >= 0; --c) {
      before.SetWideFields(before.GetYear(), before.GetMonth(), int64_t(before.GetDay()) - 1, before.GetHours(),
                           before.GetMinutes(), before.GetSeconds());
      place(before, 0, c, false);
    }
  }
}

}  // namespace iCal
