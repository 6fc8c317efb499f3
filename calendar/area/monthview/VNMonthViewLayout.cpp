// VNOldMonthView's layout pass, week by week: the day numbers are measured, each day's lines are
// stacked below its number, the week's banners are stacked from the bottom of the row upward
// (each above every earlier banner it would cover), and each day's shown lines are cut above the
// visible banners while keeping at least 14 units when the day has that much to show.
//
// Every measurement of the pass goes through one RWMeasureMemo: recurring events show the same
// texts in the same styles and widths, and each is laid out once. The pass makes no host call,
// so no style, font or setting can change while the memo lives; it goes with the pass.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "area/monthview/BannerStack.h"
#include "area/monthview/VNOldMonthView.h"
#include "area/object/VNArea.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/RWMeasureMemo.h"
#include "core/RWStyle.h"
#include "core/RWWinGDIPlusPageComposer.h"

namespace {

constexpr double kMinimumLinesHeight = 14;
constexpr double kMinimumBandHeight = 6;

const char16_t* TextOf(const XF::UString& text) { return text.Data() != nullptr ? text.Data() : u""; }

// Whether the two rectangles have some area in common. A piece that covers only hidden weekdays
// has no width: RWRect::Overlaps, which compares each one's edges with the other's, finds it
// overlapping whatever it lies inside, although nothing of it can be drawn.
bool SharesArea(const RWRect& a, const RWRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The style of each item of entries (itemOf gives it, or null), into styles: its event's own,
// else the area's style id, looked up into fallback when first needed. The events lie anywhere in
// memory: their styles are read in a loop of their own, where the reads do not wait on each
// other and go to memory together.
template <class Entries, class ItemOf>
void ReadStyles(const Entries& entries, ItemOf itemOf, VNArea& area, int32_t id, RWStyle*& fallback,
                std::vector<RWStyle*>& styles) {
  styles.clear();
  for (const auto& entry : entries) {
    const VNMonthEvent* item = itemOf(entry);
    RWStyle* style = item != nullptr ? item->OwnStyle() : nullptr;
    if (style == nullptr && item != nullptr) {
      if (fallback == nullptr) fallback = area.GetStyle(id, -1);
      style = fallback;
    }
    styles.push_back(style);
  }
}

}  // namespace

void VNOldMonthView::LayoutEvents() {
  RWWinGDIPlusPageComposer* composer = mArea->Composer();
  // A composer between targets (a drawing into the host's context has just ended) measures every
  // text as nothing: what is laid out now is laid out again, header included, at the next
  // drawing, whose target measures. Kept, it would show the lines with no height and the numbers
  // and the header squeezed until the area changed size.
  if (composer != nullptr && composer->Graphics() == nullptr) mRelayout = 1;
  std::optional<RWMeasureMemo> memo;
  if (composer != nullptr) memo.emplace(*composer);
  const VNAdvancedProperties& settings = Settings();
  const double gridWidth = mGridRect.right - mGridRect.left;
  RWStyle* lineStyle = nullptr;    // style 7, looked up when a line first needs it
  RWStyle* bannerStyle = nullptr;  // style 8, looked up when a piece first needs it
  std::vector<RWStyle*> styles;    // the styles of one day's lines or one week's pieces
  for (uint32_t w = 1; w <= mWeekCount && w <= mWeeks.size(); ++w) {
    const int32_t week = static_cast<int32_t>(w);
    VNWeekRecord& weekRecord = mWeeks[w - 1];
    weekRecord.numberHeight = 0;

    // Day numbers.
    for (int16_t column = 1; column <= 7; ++column) {
      VNDayRecord* day = DayAt(week, column);
      if (day == nullptr) continue;
      day->numberBox = RWRect{};
      day->numberHeight = 0;
      const iCal::CICalendarDateTime& date = GetCellDate(VNCell{week, column});
      if (IsColumnHidden(column) || (mArea->UnusedDaysMode() <= 1 && !InRange(date))) continue;
      const RWRect cell = AbsoluteCellRect(week, column);
      RWStyle* style = NumberStyle(date, week == mTodayWeek && column == mTodayColumn);
      RWRect m = cell.Inset(1);
      switch (settings.highlight_mode) {
        case 0: break;
        case 1:
          day->numberBox = RWRect{cell.top, cell.left, cell.bottom - 1, cell.right - 1};
          m = m.Inset(1);
          break;
        case 2: m = m.Inset(2); break;
        default: break;
      }
      if (memo) {
        memo->MeasureTextBox(u"88", style, m, false, false);
      } else {
        m.bottom = m.top;
      }
      day->numberHeight = std::ceil(m.bottom - m.top) + 2;
      weekRecord.numberHeight = std::max(weekRecord.numberHeight, day->numberHeight);
      if (settings.highlight_mode == 2) day->numberBox = m;
    }

    // Each day's lines below its number.
    for (int16_t column = 1; column <= 7; ++column) {
      VNDayRecord* day = DayAt(week, column);
      if (day == nullptr) continue;
      if (IsColumnHidden(column)) {
        day->content = day->visible = RWRect{};
        continue;
      }
      const RWRect cell = AbsoluteCellRect(week, column);
      const double top = cell.top + day->numberHeight + 2;
      if (day->items.empty()) {
        day->content = day->visible = RWRect{top, cell.left, top, cell.right};
        continue;
      }
      RWRect area{top, cell.left, cell.bottom - 1, cell.right};
      if (memo) {
        ReadStyles(day->items, [](const VNDayRecord::Item& entry) { return entry.item; }, *mArea, 7, lineStyle,
                   styles);
        for (size_t k = 0; k < day->items.size(); ++k)
          if (day->items[k].item != nullptr) LayoutItem(*day->items[k].item, styles[k], area, *memo);
      }
      day->content = day->visible = RWRect{top, cell.left, area.bottom, cell.right};
      if (day->visible.bottom > cell.bottom - 1) day->visible.bottom = cell.bottom - 1;
    }

    // The week's banners, from the bottom of the row upward.
    const RWRect firstCell = AbsoluteCellRect(week, 1);
    const RWRect band{firstCell.top + weekRecord.numberHeight + 2 + kMinimumLinesHeight, mViewRect.left,
                      firstCell.bottom - 1, gridWidth + mViewRect.left};
    std::vector<VNWeekRecord::Banner>& banners = weekRecord.banners;
    if (band.bottom - band.top >= kMinimumBandHeight) {
      const RWRect shown{firstCell.top + weekRecord.numberHeight + 2, mViewRect.left + 1, firstCell.bottom - 1,
                         gridWidth + mViewRect.left};
      std::vector<const RWRect*> pieces;
      pieces.reserve(banners.size());
      ReadStyles(banners, [](const VNWeekRecord::Banner& entry) { return entry.piece; }, *mArea, 8, bannerStyle,
                 styles);
      for (size_t k = 0; k < banners.size(); ++k) {
        if (banners[k].piece == nullptr) continue;
        RWRect onBand = band;
        LayoutPiece(*banners[k].piece, styles[k], onBand, memo ? &*memo : nullptr);
        pieces.push_back(&banners[k].piece->rect);
      }
      BannerStack stack(pieces);
      for (VNWeekRecord::Banner& entry : banners) stack.Place(entry.piece->rect);
      for (VNWeekRecord::Banner& entry : banners) entry.visible = SharesArea(entry.piece->rect, shown) ? 1 : 0;
    } else {
      for (VNWeekRecord::Banner& entry : banners) entry.visible = 0;
    }

    // Room for each day's lines above the visible banners.
    for (int16_t column = 1; column <= 7; ++column) {
      VNDayRecord* day = DayAt(week, column);
      if (day == nullptr || IsColumnHidden(column) || day->items.empty()) continue;
      RWRect v = day->visible;
      const double fullBottom = v.bottom;
      for (const VNWeekRecord::Banner& entry : banners) {
        if (entry.visible == 0 || !entry.piece->rect.Overlaps(v)) continue;
        const RWRect& piece = entry.piece->rect;
        double y = std::max(piece.top, v.top);
        if (y > std::min(piece.bottom, v.bottom)) y = 0;
        if (v.bottom >= y) v.bottom = y - 1;
      }
      if (v.bottom - v.top < kMinimumLinesHeight)
        v.bottom = std::min({v.top + kMinimumLinesHeight, fullBottom, day->content.bottom});
      day->visible.bottom = v.bottom;
    }
  }
}

void VNOldMonthView::LayoutItem(VNMonthEvent& item, RWStyle* style, RWRect& area, RWMeasureMemo& memo) {
  const VNAdvancedProperties& settings = Settings();
  const double indent = settings.event_marker != 0 ? 7 : 1;
  RWRect r{area.top + 2, area.left + 2 + indent, area.top + 2, area.right - 2};
  const XF::UString& time = item.TimeText();
  if (!time.IsEmpty()) {
    double width = memo.StringWidth(time.Data(), time.Length(), style);
    if (memo.Composer().IsScreen()) width = std::ceil(width);
    item.timeWidth = width;
    if ((r.right - r.left + 1) * 0.5 > width) r.right -= width + 1;
  }
  const bool wrap = settings.word_wrap != 0;
  memo.MeasureTextBox(item.Text().IsEmpty() ? u" " : TextOf(item.Text()), style, r, wrap, false);
  if (wrap) r.bottom = r.top + std::ceil(r.bottom - r.top);
  r.left -= indent;
  r.right = area.right - 1;
  item.rect = r;
  area.top = area.bottom = r.bottom + 1;
}

void VNOldMonthView::LayoutPiece(VNMonthEvent& piece, RWStyle* style, RWRect& band, RWMeasureMemo* memo) {
  double left = band.left;
  double width = 0;
  for (int16_t j = 1; j <= 7 && static_cast<size_t>(j) <= mColumnWidths.size(); ++j) {
    const double w = mColumnWidths[static_cast<size_t>(j - 1)];
    if (j < piece.firstColumn) left += w;
    if (j >= piece.firstColumn && j <= piece.lastColumn) width += w;
  }
  double right = left + width;
  if (piece.Starts()) left += 4;
  if (piece.Ends()) right -= 2;
  double lineHeight = 0;
  if (memo != nullptr) {
    double ascent = 0, descent = 0, leading = 0;
    memo->FontMetrics(style, ascent, descent, leading);
    lineHeight = std::ceil(ascent + descent + leading);
  }
  double top = band.bottom - lineHeight - 3;
  if (Settings().banner_frame != 0) top -= 2;
  piece.rect = RWRect{top, left, band.bottom, right};
  band.bottom = top - 1;
}
