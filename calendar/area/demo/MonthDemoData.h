// What the month demonstrations show, shared by the demo on Linux (MonthDemo.cpp: the area's code
// in process) and the one through the Windows module (WindowsMonthDemo.cpp): April 2021 with Thursday the 15th as
// today, the host's arrays as a form's method fills them (timed events, three banners, one of them
// running into the next week, an icon), the icon's picture, the special day, the selected day and
// the colours of the area's cells.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

#include "Host.h"
#include "RoutineCall.h"
#include "VarValues.h"
#include "gdiplus/gdiplus_flat.h"

namespace month_demo {

constexpr int16_t kWidth = 900;
constexpr int16_t kHeight = 620;
constexpr int32_t kIconResource = 700;
// Thursday 15 April 2021, 10:00 UTC: today.
constexpr int64_t kNowMilliseconds = 1618480800000;

// Host colour indexes of the cells' backgrounds and the special day's number; kKeepColour is no
// index and leaves a colour as it was.
constexpr int16_t kDayColour = 1;             // white
constexpr int16_t kOutsideMonthColour = 243;  // light grey
constexpr int16_t kTodayColour = 162;         // pale yellow
constexpr int16_t kDayNameColour = 209;       // pale blue
constexpr int16_t kBannerColour = 178;        // pale green
constexpr int16_t kSpecialDayColour = 140;    // dark red
constexpr int16_t kKeepColour = 1000;

// The host's arrays, as a form's method would fill them.
inline const char16_t* const kStatements[] = {
    u"ARRAY DATE(aDates;14)",
    u"ARRAY TEXT(aTexts;14)",
    u"ARRAY LONGINT(aTimes;14)",
    u"aDates{1}:=!06/04/2021!", u"aTexts{1}:=\"Dentist\"", u"aTimes{1}:=34200",
    u"aDates{2}:=!12/04/2021!", u"aTexts{2}:=\"Team meeting\"", u"aTimes{2}:=36000",
    u"aDates{3}:=!12/04/2021!", u"aTexts{3}:=\"Lunch with Anna\"", u"aTimes{3}:=45000",
    u"aDates{4}:=!15/04/2021!", u"aTexts{4}:=\"Release review\"", u"aTimes{4}:=37800",
    u"aDates{5}:=!22/04/2021!", u"aTexts{5}:=\"Standup\"", u"aTimes{5}:=32400",
    u"aDates{6}:=!22/04/2021!", u"aTexts{6}:=\"Design review\"", u"aTimes{6}:=36000",
    u"aDates{7}:=!22/04/2021!", u"aTexts{7}:=\"Customer call\"", u"aTimes{7}:=39600",
    u"aDates{8}:=!22/04/2021!", u"aTexts{8}:=\"Lunch\"", u"aTimes{8}:=43200",
    u"aDates{9}:=!22/04/2021!", u"aTexts{9}:=\"Budget\"", u"aTimes{9}:=50400",
    u"aDates{10}:=!22/04/2021!", u"aTexts{10}:=\"Interviews\"", u"aTimes{10}:=54000",
    u"aDates{11}:=!22/04/2021!", u"aTexts{11}:=\"Planning\"", u"aTimes{11}:=57600",
    u"aDates{12}:=!22/04/2021!", u"aTexts{12}:=\"Gym\"", u"aTimes{12}:=64800",
    u"aDates{13}:=!27/04/2021!", u"aTexts{13}:=\"Board meeting\"", u"aTimes{13}:=50400",
    u"aDates{14}:=!29/04/2021!", u"aTexts{14}:=\"Tax return\"", u"aTimes{14}:=61200",
    u"ARRAY DATE(aStarts;3)",
    u"ARRAY DATE(aEnds;3)",
    u"ARRAY TEXT(aBanners;3)",
    u"aStarts{1}:=!08/04/2021!", u"aEnds{1}:=!13/04/2021!", u"aBanners{1}:=\"Trip to Lisbon\"",
    u"aStarts{2}:=!19/04/2021!", u"aEnds{2}:=!23/04/2021!", u"aBanners{2}:=\"Conference week\"",
    u"aStarts{3}:=!28/04/2021!", u"aBanners{3}:=\"Holiday\"",
    u"ARRAY DATE(aIconDates;1)",
    u"ARRAY LONGINT(aIconNumbers;1)",
    u"aIconDates{1}:=!14/04/2021!",
    u"aIconNumbers{1}:=700",  // the picture resource kIconResource
};

// The area's settings, made by the calendar's routines as host code calls them: run(routine,
// call) runs one routine with its parameters (through the loaded module, or the area's code in
// this process). area is the area's reference.
using RunRoutine = std::function<void(int32_t routine, hostsim::RoutineCall& call)>;

inline void ConfigureMonth(hostsim::Host& host, int32_t area, const RunRoutine& run) {
  auto routine = [&](int32_t number, const std::function<void(hostsim::RoutineCall&)>& add) {
    hostsim::RoutineCall call(host);
    call.AddLong(area);
    add(call);
    run(number, call);
  };
  auto texts = [](hostsim::RoutineCall& call, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) call.AddText(name);
  };
  // The displayed range: April 2021 (27).
  routine(27, [](hostsim::RoutineCall& c) {
    c.AddDate(1, 4, 2021);
    c.AddDate(30, 4, 2021);
  });
  // The arrays of the events, banners and icons (28 to 30).
  routine(28, [&](hostsim::RoutineCall& c) { texts(c, {u"aDates", u"aTexts", u"", u"", u"", u"", u"aTimes"}); });
  routine(29, [&](hostsim::RoutineCall& c) {
    texts(c, {u"aStarts", u"aEnds", u"aBanners", u"", u"", u"", u"", u""});
  });
  routine(30, [&](hostsim::RoutineCall& c) { texts(c, {u"aIconDates", u"aIconNumbers", u""}); });
  // Display (31): highlight mode 1, selection type 0, the days outside the month as empty cells,
  // the month's name before its first day, the week from Sunday, no extended frame.
  routine(31, [](hostsim::RoutineCall& c) {
    for (int16_t value : {1, 0, 1, 1, 0}) c.AddShort(value);
    c.AddShort(0);  // the byte parameter: its first byte
  });
  // Events (32): selection 0, no word wrap, a marker and the time; banners (33): selectable,
  // resizable, framed.
  routine(32, [](hostsim::RoutineCall& c) {
    for (int16_t value : {0, 0, 1, 1}) c.AddShort(value);
  });
  routine(33, [](hostsim::RoutineCall& c) {
    for (int16_t value : {1, 1, 1}) c.AddShort(value);
  });
  // Colours, as host colour indexes: the days outside the month and the days (34); the
  // backgrounds of the weekday names, the banners and today (36, items 3 to 5, in the default
  // font, size and style, their text colours kept).
  routine(34, [](hostsim::RoutineCall& c) {
    c.AddShort(kOutsideMonthColour);
    c.AddShort(kDayColour);
  });
  for (const auto& itemColour : {std::pair<int16_t, int16_t>{3, kDayNameColour},
                                 {4, kBannerColour}, {5, kTodayColour}}) {
    // Named copies: a lambda cannot capture structured bindings in C++17.
    const int16_t item = itemColour.first, background = itemColour.second;
    routine(36, [&](hostsim::RoutineCall& c) {
      c.AddShort(item);
      c.AddText(u"");
      c.AddShort(0);
      c.AddShort(-1);
      c.AddShort(kKeepColour);
      c.AddShort(background);
    });
  }
  // A special day (37): Easter Monday, its number in bold dark red, the module's others cleared.
  routine(37, [](hostsim::RoutineCall& c) {
    c.AddDate(5, 4, 2021);
    c.AddText(u"");
    c.AddShort(9);
    c.AddShort(1);
    c.AddShort(kSpecialDayColour);
    c.AddShort(1);
  });
}

// The selected day, once the area has drawn its month (43): Friday 16 April, the range of days
// from the 16th up to the 17th.
inline void SelectDay(hostsim::Host& host, int32_t area, const RunRoutine& run) {
  PA_VarBlock none = hostsim::EmptyValue(host, eVK_ArrayDate, 0, hostsim::kHostOwner);
  {
    hostsim::RoutineCall call(host);
    call.AddLong(area);
    call.AddDate(16, 4, 2021);
    call.AddDate(17, 4, 2021);
    call.AddShort(1);
    call.AddVariable(none);
    run(43, call);
  }
  hostsim::ReleaseValue(host, none, hostsim::kHostOwner);
}

// The icon of the host's database resources, 32 units: a cake on a plate.
inline void DrawIcon(GpGraphics* g) {
  GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
  const struct {
    ARGB colour;
    REAL x, y, width, height;
    bool ellipse;
  } parts[] = {{0xFF9AA5B1u, 2, 24, 28, 6, true},    {0xFFE8A0BFu, 6, 14, 20, 12, false},
               {0xFFFFFFFFu, 6, 14, 20, 3, false},   {0xFFF2C14Eu, 15, 5, 2, 9, false},
               {0xFFE4572Eu, 14, 1, 4, 5, true}};
  for (const auto& part : parts) {
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(part.colour, &brush);
    if (part.ellipse) {
      GdipFillEllipse(g, brush, part.x, part.y, part.width, part.height);
    } else {
      GdipFillRectangle(g, brush, part.x, part.y, part.width, part.height);
    }
    GdipDeleteBrush(brush);
  }
}

}  // namespace month_demo
