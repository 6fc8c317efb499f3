// Candidate sets of a recurrence rule: for each step of the expansion the anchor date-time is
// turned into the date-times the rule yields for that step, by BY parts that expand the set
// (every candidate times every value) or limit it, and BYSETPOS picking positions last.
//
// A value that names a date its period does not have (a 31st in April, a fifth Monday, day 366
// of a common year, week 53 of a year with 52, month 13) produces no candidate, as RFC 5545
// ignores invalid dates: nothing rolls into the next month or year. A yearly anchor keeps the
// day of the start, so a day that its month lacks (31 February after BYMONTH, 29 February of a
// common year) is dropped before BYSETPOS as well. Week numbers follow ISO 8601 with the
// rule's week start; a week may reach into the calendar year before or after, and a yearly set
// holds the days of the chosen weeks that lie in its own calendar year.
#include <algorithm>
#include <cstdint>

#include "CICalendarDateTimeSort.h"
#include "CICalendarRecurrence.h"
#include "CICalendarUtils.h"

namespace iCal {

namespace {

int32_t Mod7(int64_t x) { return static_cast<int32_t>(FloorMod(x, 7)); }

// A copy of c moved to a (possibly out-of-range) date, normalised; the time of day stays.
CICalendarDateTime MovedTo(const CICalendarDateTime& c, int64_t year, int64_t month, int64_t day) {
  CICalendarDateTime moved(c);
  moved.SetWideFields(year, month, day, c.GetHours(), c.GetMinutes(), c.GetSeconds());
  return moved;
}

// Replaces items by f(candidate, value, out) for each candidate and value in order; the set
// never grows beyond the candidate limit. A set the limit stopped lacks candidates that may lie
// anywhere in it (the values are not in date order), so cut is set for the caller to drop it.
template <typename Values, typename F>
void ExpandEach(CICalendarDateTimeList& items, const Values& values, bool& cut, F f) {
  CICalendarDateTimeList expanded;
  expanded.reserve(std::min(items.size() * values.size(), CICalendarRecurrence::kMaxCandidates));
  for (const CICalendarDateTime& c : items)
    for (const auto& v : values) {
      if (expanded.size() >= CICalendarRecurrence::kMaxCandidates) {
        cut = true;
        break;
      }
      f(c, v, expanded);
    }
  items.swap(expanded);
}

// Whether the stored date exists: a month 1 to 12 and a day within it.
bool IsValidDate(const CICalendarDateTime& c) {
  return c.GetMonth() >= 1 && c.GetMonth() <= 12 && c.GetDay() >= 1 && c.GetDay() <= DaysInMonth(c.GetMonth(), c.GetYear());
}

void DropInvalidDates(CICalendarDateTimeList& items) {
  items.erase(std::remove_if(items.begin(), items.end(), [](const CICalendarDateTime& c) { return !IsValidDate(c); }),
              items.end());
}

int64_t DaysInYear(int32_t year) { return IsLeapYear(year) ? 366 : 365; }

// Keeps, in order, the candidates that match at least one value.
template <typename Values, typename F>
void LimitEach(CICalendarDateTimeList& items, const Values& values, F matches) {
  const auto matchesNone = [&](const CICalendarDateTime& c) {
    for (const auto& v : values)
      if (matches(c, v)) return false;
    return true;
  };
  items.erase(std::remove_if(items.begin(), items.end(), matchesNone), items.end());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Builders

void CICalendarRecurrence::GenerateSet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const {
  mSetCutShort = false;
  switch (mFreq) {
    case eRecurrence_YEARLY: GenerateYearlySet(anchor, items); break;
    case eRecurrence_MONTHLY: GenerateMonthlySet(anchor, items); break;
    case eRecurrence_WEEKLY: GenerateWeeklySet(anchor, items); break;
    case eRecurrence_DAILY: GenerateDailySet(anchor, items); break;
    case eRecurrence_HOURLY: GenerateHourlySet(anchor, items); break;
    case eRecurrence_MINUTELY: GenerateMinutelySet(anchor, items); break;
    case eRecurrence_SECONDLY: GenerateSecondlySet(anchor, items); break;
    default: items.clear(); break;
  }
}

void CICalendarRecurrence::GenerateYearlySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const {
  items.assign(1, anchor);
  // Beside BYWEEKNO or BYYEARDAY, which place the days in the whole year, BYMONTH keeps those
  // that fall in its months (BYMONTH=3;BYYEARDAY=60 is 1 March of a common year and nothing of a
  // leap year); expanded first, its months would be lost again as the year's week or day is set.
  const bool monthLimits = !mByMonth.empty() && (!mByWeekNo.empty() || !mByYearDay.empty());
  if (!mByMonth.empty() && !monthLimits) ByMonthExpand(items);
  if (!mByWeekNo.empty()) ByWeekNoExpand(items);
  if (!mByYearDay.empty()) ByYearDayExpand(items);
  if (!mByMonthDay.empty()) ByMonthDayExpand(items);
  if (!mByDay.empty()) {
    if (!mByYearDay.empty() || !mByMonthDay.empty()) {
      ByDayLimit(items);
      if (items.empty()) return;
    } else if (!mByWeekNo.empty()) {
      ByDayExpandWeekly(items);
    } else if (!mByMonth.empty()) {
      ByDayExpandMonthly(items);
    } else {
      ByDayExpandYearly(items);
    }
  }
  if (!mByWeekNo.empty()) {
    const int32_t year = anchor.GetYear();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [year](const CICalendarDateTime& c) { return c.GetYear() != year; }),
                items.end());
  }
  if (monthLimits) {
    ByMonthLimit(items);
    if (items.empty()) return;
  }
  if (!mByHours.empty()) ByHourExpand(items);
  if (!mByMinutes.empty()) ByMinuteExpand(items);
  if (!mBySeconds.empty()) BySecondExpand(items);
  DropInvalidDates(items);
  if (!mBySetPos.empty()) BySetPosLimit(items);
}

void CICalendarRecurrence::GenerateMonthlySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const {
  items.assign(1, anchor);
  if (!mByMonth.empty()) {
    ByMonthLimit(items);
    if (items.empty()) return;
  }
  if (!mByMonthDay.empty()) ByMonthDayExpand(items);
  if (!mByDay.empty()) {
    if (!mByYearDay.empty() || !mByMonthDay.empty()) {
      ByDayLimit(items);
      if (items.empty()) return;
    } else {
      ByDayExpandMonthly(items);
    }
  }
  if (!mByHours.empty()) ByHourExpand(items);
  if (!mByMinutes.empty()) ByMinuteExpand(items);
  if (!mBySeconds.empty()) BySecondExpand(items);
  if (!mBySetPos.empty()) BySetPosLimit(items);
}

void CICalendarRecurrence::GenerateWeeklySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const {
  items.assign(1, anchor);
  if (!mByMonth.empty()) {
    ByMonthLimit(items);
    if (items.empty()) return;
  }
  if (!mByWeekNo.empty()) {
    ByWeekNoLimit(items);
    if (items.empty()) return;
  }
  if (!mByDay.empty()) ByDayExpandWeekly(items);
  if (!mByHours.empty()) ByHourExpand(items);
  if (!mByMinutes.empty()) ByMinuteExpand(items);
  if (!mBySeconds.empty()) BySecondExpand(items);
  if (!mBySetPos.empty()) BySetPosLimit(items);
}

// DAILY to SECONDLY: BY parts of the frequency and coarser limit, finer ones expand.
void CICalendarRecurrence::GenerateDailySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const {
  items.assign(1, anchor);
  const auto limit = [&items](bool use, void (CICalendarRecurrence::*step)(CICalendarDateTimeList&) const,
                              const CICalendarRecurrence* self) {
    if (use) (self->*step)(items);
    return !items.empty();
  };
  if (!limit(!mByMonth.empty(), &CICalendarRecurrence::ByMonthLimit, this)) return;
  if (!limit(!mByWeekNo.empty(), &CICalendarRecurrence::ByWeekNoLimit, this)) return;
  // RFC 5545 leaves BYYEARDAY out of DAILY rules, and lets it limit the finer frequencies.
  if (mFreq != eRecurrence_DAILY && !limit(!mByYearDay.empty(), &CICalendarRecurrence::ByYearDayLimit, this))
    return;
  if (!limit(!mByMonthDay.empty(), &CICalendarRecurrence::ByMonthDayLimit, this)) return;
  if (!limit(!mByDay.empty(), &CICalendarRecurrence::ByDayLimit, this)) return;
  if (mFreq == eRecurrence_DAILY) {
    if (!mByHours.empty()) ByHourExpand(items);
  } else if (!limit(!mByHours.empty(), &CICalendarRecurrence::ByHourLimit, this)) {
    return;
  }
  if (mFreq == eRecurrence_DAILY || mFreq == eRecurrence_HOURLY) {
    if (!mByMinutes.empty()) ByMinuteExpand(items);
  } else if (!limit(!mByMinutes.empty(), &CICalendarRecurrence::ByMinuteLimit, this)) {
    return;
  }
  if (mFreq != eRecurrence_SECONDLY) {
    if (!mBySeconds.empty()) BySecondExpand(items);
  } else if (!limit(!mBySeconds.empty(), &CICalendarRecurrence::BySecondLimit, this)) {
    return;
  }
  if (!mBySetPos.empty()) BySetPosLimit(items);
}

void CICalendarRecurrence::GenerateHourlySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const {
  GenerateDailySet(anchor, items);
}

void CICalendarRecurrence::GenerateMinutelySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const {
  GenerateDailySet(anchor, items);
}

void CICalendarRecurrence::GenerateSecondlySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const {
  GenerateDailySet(anchor, items);
}

// ---------------------------------------------------------------------------------------------
// Expand steps

void CICalendarRecurrence::ByMonthExpand(CICalendarDateTimeList& items) const {
  ExpandEach(items, mByMonth, mSetCutShort, [](const CICalendarDateTime& c, int32_t v, CICalendarDateTimeList& out) {
    if (v < 1 || v > 12) return;
    out.push_back(c);
    out.back().SetMonth(v);  // stored as given: 31 January with month 2 is 31 February, dropped later
  });
}

void CICalendarRecurrence::ByWeekNoExpand(CICalendarDateTimeList& items) const {
  // Week v of the candidate's year, and of the years before and after, whose first and last
  // weeks reach into it: the yearly builder keeps the days that lie in the anchor's year. The
  // day within the week is the start's weekday (BYDAY, when given, then picks days of the
  // week); a yearly anchor keeps the start's date, whose weekday changes from year to year.
  const int32_t weekStart = mWeekstart;
  const int32_t weekday = mStartWeekday;
  ExpandEach(items, mByWeekNo, mSetCutShort, [=](const CICalendarDateTime& c, int32_t v, CICalendarDateTimeList& out) {
    for (int64_t year = int64_t(c.GetYear()) - 1; year <= int64_t(c.GetYear()) + 1; ++year) {
      if (year < INT32_MIN || year > INT32_MAX) continue;
      const int32_t y = static_cast<int32_t>(year);
      const int64_t weeks = CICalendarDateTime::WeeksInYear(y, weekStart);
      if (v == 0 || v > weeks || -int64_t(v) > weeks) continue;
      const int64_t day = weekday >= 0 ? 1 + Mod7(int64_t(weekday) - DayOfWeekOf(y, 1, 1)) : c.GetDay();
      CICalendarDateTime d = MovedTo(c, y, weekday >= 0 ? 1 : c.GetMonth(), day);
      d.SetWeekNo(v, weekStart);
      out.push_back(d);
    }
  });
}

void CICalendarRecurrence::ByYearDayExpand(CICalendarDateTimeList& items) const {
  ExpandEach(items, mByYearDay, mSetCutShort, [](const CICalendarDateTime& c, int32_t v, CICalendarDateTimeList& out) {
    const int64_t length = DaysInYear(c.GetYear());
    if (v > length || -int64_t(v) > length) return;
    if (v > 0)
      out.push_back(MovedTo(c, c.GetYear(), 1, v));
    else if (v < 0)
      out.push_back(MovedTo(c, int64_t(c.GetYear()) + 1, 1, int64_t(v) + 1));
    else
      out.push_back(c);
  });
}

void CICalendarRecurrence::ByMonthDayExpand(CICalendarDateTimeList& items) const {
  ExpandEach(items, mByMonthDay, mSetCutShort, [](const CICalendarDateTime& c, int32_t v, CICalendarDateTimeList& out) {
    const int64_t length = DaysInMonth(c.GetMonth(), c.GetYear());
    if (v > length || -int64_t(v) > length) return;
    if (v > 0)
      out.push_back(MovedTo(c, c.GetYear(), c.GetMonth(), v));
    else if (v < 0)
      out.push_back(MovedTo(c, c.GetYear(), int64_t(c.GetMonth()) + 1, int64_t(v) + 1));
    else
      out.push_back(c);
  });
}

void CICalendarRecurrence::ByDayExpandYearly(CICalendarDateTimeList& items) const {
  ExpandEach(items, mByDay, mSetCutShort, [](const CICalendarDateTime& c, const WeekdayNum& wd, CICalendarDateTimeList& out) {
    if (wd.first == 0) {
      const int32_t first = Mod7(int64_t(wd.second) - DayOfWeekOf(c.GetYear(), 1, 1));
      for (int64_t k = 1; k <= 53; ++k) {
        CICalendarDateTime d = MovedTo(c, c.GetYear(), 1, 1 + 7 * (k - 1) + first);
        if (d.GetYear() != c.GetYear()) break;
        out.push_back(d);
      }
    } else {
      CICalendarDateTime d(c);
      d.SetDayOfWeekInYear(wd.first, wd.second);
      if (d.GetYear() == c.GetYear()) out.push_back(d);
    }
  });
}

void CICalendarRecurrence::ByDayExpandMonthly(CICalendarDateTimeList& items) const {
  ExpandEach(items, mByDay, mSetCutShort, [](const CICalendarDateTime& c, const WeekdayNum& wd, CICalendarDateTimeList& out) {
    const int32_t first = Mod7(int64_t(wd.second) - DayOfWeekOf(c.GetYear(), c.GetMonth(), 1));
    if (wd.first == 0) {
      for (int64_t k = 1; k <= 5; ++k) {
        CICalendarDateTime d = MovedTo(c, c.GetYear(), c.GetMonth(), 1 + 7 * (k - 1) + first);
        if (d.GetMonth() != c.GetMonth()) break;
        out.push_back(d);
      }
    } else {
      CICalendarDateTime d(c);
      if (wd.first > 0)
        d = MovedTo(c, c.GetYear(), c.GetMonth(), 1 + 7 * (int64_t(wd.first) - 1) + first);
      else
        d.SetDayOfWeekInMonth(wd.first, wd.second);
      if (d.GetMonth() == c.GetMonth() && d.GetYear() == c.GetYear()) out.push_back(d);
    }
  });
}

void CICalendarRecurrence::ByDayExpandWeekly(CICalendarDateTimeList& items) const {
  const int32_t weekStart = mWeekstart;
  const auto weekday = [weekStart](const CICalendarDateTime& c, const WeekdayNum& wd, CICalendarDateTimeList& out) {
    if (wd.first != 0) return;
    int64_t d1 = int64_t(weekStart) - c.GetDayOfWeek();
    if (d1 > 0) d1 -= 7;
    const int64_t d2 = Mod7(int64_t(wd.second) - weekStart);
    out.push_back(MovedTo(c, c.GetYear(), c.GetMonth(), int64_t(c.GetDay()) + d1 + d2));
  };
  ExpandEach(items, mByDay, mSetCutShort, weekday);
}

void CICalendarRecurrence::ByHourExpand(CICalendarDateTimeList& items) const {
  ExpandEach(items, mByHours, mSetCutShort, [](const CICalendarDateTime& c, int32_t v, CICalendarDateTimeList& out) {
    out.push_back(c);
    out.back().SetHours(v);
  });
}

void CICalendarRecurrence::ByMinuteExpand(CICalendarDateTimeList& items) const {
  ExpandEach(items, mByMinutes, mSetCutShort, [](const CICalendarDateTime& c, int32_t v, CICalendarDateTimeList& out) {
    out.push_back(c);
    out.back().SetMinutes(v);
  });
}

void CICalendarRecurrence::BySecondExpand(CICalendarDateTimeList& items) const {
  ExpandEach(items, mBySeconds, mSetCutShort, [](const CICalendarDateTime& c, int32_t v, CICalendarDateTimeList& out) {
    out.push_back(c);
    out.back().SetSeconds(v);
  });
}

// ---------------------------------------------------------------------------------------------
// Limit steps

void CICalendarRecurrence::ByMonthLimit(CICalendarDateTimeList& items) const {
  LimitEach(items, mByMonth, [](const CICalendarDateTime& c, int32_t v) { return c.GetMonth() == v; });
}

void CICalendarRecurrence::ByWeekNoLimit(CICalendarDateTimeList& items) const {
  const int32_t weekStart = mWeekstart;
  LimitEach(items, mByWeekNo, [weekStart](const CICalendarDateTime& c, int32_t v) {
    int32_t weekYear = c.GetYear();
    const int64_t week = c.GetWeekNo(weekStart, weekYear);
    if (v > 0) return week == v;
    return v < 0 && week == int64_t(CICalendarDateTime::WeeksInYear(weekYear, weekStart)) + v + 1;
  });
}

void CICalendarRecurrence::ByYearDayLimit(CICalendarDateTimeList& items) const {
  LimitEach(items, mByYearDay, [](const CICalendarDateTime& c, int32_t v) {
    const int64_t day = int64_t(DaysUptoMonth(c.GetMonth(), c.GetYear())) + c.GetDay();
    if (v > 0) return day == v;
    return v < 0 && day == DaysInYear(c.GetYear()) + v + 1;
  });
}

void CICalendarRecurrence::ByMonthDayLimit(CICalendarDateTimeList& items) const {
  LimitEach(items, mByMonthDay, [](const CICalendarDateTime& c, int32_t v) {
    if (v > 0) return c.GetDay() == v;
    if (v < 0) return int64_t(c.GetDay()) == int64_t(DaysInMonth(c.GetMonth(), c.GetYear())) + v + 1;
    return false;
  });
}

void CICalendarRecurrence::ByDayLimit(CICalendarDateTimeList& items) const {
  LimitEach(items, mByDay, [](const CICalendarDateTime& c, const WeekdayNum& wd) {
    return c.IsDayOfWeekInMonth(wd.first, wd.second);
  });
}

void CICalendarRecurrence::ByHourLimit(CICalendarDateTimeList& items) const {
  LimitEach(items, mByHours, [](const CICalendarDateTime& c, int32_t v) { return c.GetHours() == v; });
}

void CICalendarRecurrence::ByMinuteLimit(CICalendarDateTimeList& items) const {
  LimitEach(items, mByMinutes, [](const CICalendarDateTime& c, int32_t v) { return c.GetMinutes() == v; });
}

void CICalendarRecurrence::BySecondLimit(CICalendarDateTimeList& items) const {
  LimitEach(items, mBySeconds, [](const CICalendarDateTime& c, int32_t v) { return c.GetSeconds() == v; });
}

void CICalendarRecurrence::BySetPosLimit(CICalendarDateTimeList& items) const {
  SortDateTimes(items);
  const int64_t size = static_cast<int64_t>(items.size());
  CICalendarDateTimeList picked;
  for (int32_t p : mBySetPos) {
    if (p > 0 && p <= size)
      picked.push_back(items[static_cast<size_t>(p - 1)]);
    else if (p < 0 && -int64_t(p) <= size)
      picked.push_back(items[static_cast<size_t>(size + p)]);
  }
  items.swap(picked);
}

}  // namespace iCal
