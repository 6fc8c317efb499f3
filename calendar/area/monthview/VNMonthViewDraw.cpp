// VNOldMonthView's drawing, in this order: background and frame, the weekday header, each day
// cell (fill, bevel, number, selection mark, icon, scroll marks), then week by week each day's
// lines clipped to the day's shown part and the week's banners. Geometry comes from the layout
// pass; a drawing allocates only the temporary styles of highlighted lines and of banners and
// the short number texts, and skips what lies outside its clip before making any style.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "TKPluginAPI.h"
#include "area/binding/VNHostArrays.h"
#include "area/display/VNSpecialDay.h"
#include "area/module/VNModuleState.h"
#include "area/module/VNResources.h"
#include "area/monthview/VNOldMonthView.h"
#include "area/object/VNArea.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/RWNativePicture.h"
#include "core/RWStyle.h"
#include "core/RWWinGDIPlusPageComposer.h"
#include "win32/gdi32.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Layout coordinates are sums of doubles, so differences below this count as equal.
constexpr double kTolerance = 1e-5;
// How far a banner bar is drawn past an end that continues in another week, so that its rounded
// corners fall outside the piece's clip.
constexpr double kContinuedBarOverhang = 40;
constexpr int32_t kTextColour = PSCode("tclr");
constexpr int32_t kBackColour = PSCode("bclr");
constexpr int32_t kHorizontalAlign = PSCode("halg");

// A system colour (0x00BBGGRR) as opaque ARGB.
uint32_t SystemColour(int index) {
  const COLORREF c = GetSysColor(index);
  // Red and blue change places and the alpha is filled in: 0x00D77800 becomes 0xFF0078D7.
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void SetColour(RWStyle& style, int32_t code, uint32_t argb) {
  RWValue value;
  value.SetLong(static_cast<int32_t>(argb));
  style.SetProperty(code, value);
}

// A style made for one drawing from base: a copy of base when base itself inherits, else a style
// inheriting everything from it (by its id through its container, or from base directly). With
// highlight it takes the system highlight colours. The caller deletes it.
RWStyle* NewTemporaryStyle(RWStyle* base, bool highlight) {
  auto* style = new RWStyle(nullptr, static_cast<const TiXmlElement*>(nullptr));
  if (base != nullptr) {
    if ((base->Flags() & kStyleInherits) != 0) {
      style->CopyFrom(*base);
    } else if (base->Container() != nullptr) {
      style->SetFlags(kStyleInherits);
      style->SetBaseId(base->Id());
      style->SetContainer(base->Container());
    } else {
      // Without a container there is nowhere to look an id up, so base itself becomes the parent.
      // The callers here delete the temporary style before they leave the item it was made for.
      style->SetFlags(kStyleInherits | kStyleParentIsStyle);
      style->SetParentStyle(base);
    }
  }
  if (highlight) {
    SetColour(*style, kTextColour, SystemColour(COLOR_HIGHLIGHTTEXT));
    SetColour(*style, kBackColour, SystemColour(COLOR_HIGHLIGHT));
  }
  return style;
}

// Coordinates go in as y, x pairs, in the order of RWRect's top and left. All are doubles, so a
// swapped pair would compile unnoticed.
void Line(RWPageComposer& composer, double y1, double x1, double y2, double x2, uint32_t colour) {
  composer.DrawLine(static_cast<float>(y1), static_cast<float>(x1), static_cast<float>(y2), static_cast<float>(x2), 1,
                    colour, 0, 0);
}

// White on the top and left, grey on the bottom and right. The far edges are drawn at bottom - 1
// and right - 1, so the bevel stays inside r.
void RaisedBevel(RWPageComposer& composer, const RWRect& r) {
  Line(composer, r.top, r.left, r.bottom - 2, r.left, kWhite);
  Line(composer, r.top, r.left, r.top, r.right - 2, kWhite);
  Line(composer, r.bottom - 1, r.left + 1, r.bottom - 1, r.right - 1, kGrey);
  Line(composer, r.top + 1, r.right - 1, r.bottom - 1, r.right - 1, kGrey);
}

// The colours of RaisedBevel reversed. The white lines lie on r.bottom and r.right themselves, one
// unit further out than there.
void SunkenBevel(RWPageComposer& composer, const RWRect& r) {
  Line(composer, r.bottom, r.left + 1, r.bottom, r.right, kWhite);
  Line(composer, r.top, r.right, r.bottom, r.right, kWhite);
  Line(composer, r.top, r.left, r.bottom - 1, r.left, kGrey);
  Line(composer, r.top, r.left, r.top, r.right - 1, kGrey);
}

// The pointer belongs to text and must not be kept beyond it; a string without data gives an empty
// literal instead of null.
const char16_t* TextOf(const XF::UString& text) { return text.Data() != nullptr ? text.Data() : u""; }

// Whether a picture value holds a picture that can be drawn.
bool HoldsPicture(const RWValue& picture) {
  if (picture.Pointer() == nullptr) return false;
  // A native picture is a wrapper that may be empty, so what it wraps is checked too. The other
  // kinds are accepted by their kind alone, once the pointer is set.
  if (picture.Kind() == kRWNativePicture) {
    const auto* native = dynamic_cast<const RWNativePicture*>(static_cast<RWValueObject*>(picture.Pointer()));
    return native != nullptr && native->Native() != nullptr;
  }
  return picture.Kind() == kRWHostPicture || (picture.Kind() >= kRWPictureData && picture.Kind() <= kRWPictureFileLast);
}

}  // namespace

// The bounds are taken over even when there is no composer to draw with. The view clip then lasts
// to the end of the method, so the clips set by the helpers are nested in it.
void VNOldMonthView::Draw(const RWRect& rect) {
  SetBounds(rect);
  RWWinGDIPlusPageComposer* composer = mArea->Composer();
  if (composer == nullptr) return;
  RWClipGuard viewClip(composer, mViewRect);

  RWStyle* background = mArea->GetStyle(1, 0);
  // The icons' dates and numbers are read afresh for every drawing: their sizes are read with
  // them, so that each icon takes the size its own row holds now (host code that took a row out
  // of the three arrays since the last synchronisation would otherwise give every later icon the
  // size of the row before it). Each check asks the host: the record is looked up again after
  // the first.
  mArea->GetAdvancedProperties(true)->CheckIconArrays();
  mArea->GetAdvancedProperties(true)->CheckIconSizes();
  // Taken only after both checks, because the record is looked up anew for each; the helpers below
  // all get this one reference.
  const VNAdvancedProperties& settings = Settings();

  const uint32_t back = background->GetBackColor();
  composer->DrawRect(mViewRect, 0, false, kBlack, true, back, 0, 0);
  composer->DrawRect(mViewRect, 1, true, kBlack, false, kBlack, 0, 0);
  RaisedBevel(*composer, mViewRect.Inset(1));

  if (mHeaderHeight > 0) DrawHeader(settings);

  // Carried through the cells in reading order; 0 equals no month, so the first number drawn can
  // take a month name. Hidden columns are skipped, so when the 1st falls in one, the next day
  // shown carries the name instead.
  int32_t lastPrefixedMonth = 0;
  for (uint32_t w = 1; w <= mWeekCount; ++w)
    for (int16_t column = 1; column <= 7; ++column)
      if (!IsColumnHidden(column)) DrawDayCell(static_cast<int32_t>(w), column, settings, lastPrefixedMonth);

  // A second pass, after all cells are filled: a banner spans several days, and a cell filled
  // later would paint over the part reaching into it.
  for (uint32_t w = 1; w <= mWeekCount; ++w) {
    for (int16_t column = 1; column <= 7; ++column) {
      VNDayRecord* day = DayAt(static_cast<int32_t>(w), column);
      if (day != nullptr && !IsColumnHidden(column) && !day->items.empty()) DrawDayLines(*day, settings);
    }
    DrawWeekBanners(static_cast<int32_t>(w), settings);
  }
}

void VNOldMonthView::DrawHeader(const VNAdvancedProperties& settings) {
  RWWinGDIPlusPageComposer& composer = *mArea->Composer();
  composer.DrawRect(mHeaderRect, 0, false, kBlack, true, mArea->GetStyle(6, 0)->GetBackColor(), 0, 0);
  Line(composer, mHeaderRect.bottom, mHeaderRect.left, mHeaderRect.bottom, mHeaderRect.right - 1, kBlack);
  if (settings.extend_frame == 0) RaisedBevel(composer, mHeaderRect);
  const XF::UString* names = mAbbreviatedNames != 0 ? gShortDayNames : gDayNames;
  RWStyle* style = mArea->GetStyle(6, -1);
  // Brings any first day into 0 to 6, negative ones too: -1 % 7 is -1, and (-1 + 7) % 7 is 6. The
  // index into the seven names below relies on it.
  const int32_t first = ((gFirstDayOfWeek % 7) + 7) % 7;
  for (int16_t column = 1; column <= 7; ++column) {
    RWRect cell;
    if (IsColumnHidden(column) || !GetCellRect(VNCell{1, column}, cell)) continue;
    // The first week's cells give the horizontal places. GetCellRect answers relative to the view,
    // so the view's left is added, while mHeaderRect is already absolute.
    const RWRect name{mHeaderRect.top + 1, cell.left + mViewRect.left + 1, mHeaderRect.top + mHeaderHeight - 2,
                      cell.right + mViewRect.left - 1};
    if (names != nullptr) {
      // With first 1, column 1 takes name 1 and column 7 wraps round to name 0.
      const XF::UString& text = names[(column - 1 + first) % 7];
      composer.DrawTextBox(TextOf(text), style, name, false, false, false, 0, nullptr);
    }
    if (settings.extend_frame != 0)
      RaisedBevel(composer, RWRect{name.top - 1, name.left - 1, name.bottom + 2, name.right + 1});
  }
}

// Draws one cell from its fill up to its scroll marks. It also writes state that outlives the
// cell: lastPrefixedMonth for the following cells, and numberBox, which the hit test uses as the
// day's drop place.
void VNOldMonthView::DrawDayCell(int32_t week, int16_t column, const VNAdvancedProperties& settings,
                                 int32_t& lastPrefixedMonth) {
  RWWinGDIPlusPageComposer& composer = *mArea->Composer();
  VNDayRecord* day = DayAt(week, column);
  if (day == nullptr) return;
  const iCal::CICalendarDateTime& date = GetCellDate(VNCell{week, column});
  const bool inRange = InRange(date);
  const bool today = week == mTodayWeek && column == mTodayColumn;
  const int32_t mode = mArea->UnusedDaysMode();
  // Being out of range outranks being today: style 3 applies from mode 1 on, then 4 for today,
  // then 1.
  RWStyle* cellStyle = mArea->GetStyle(mode >= 1 && !inRange ? 3 : today ? 4 : 1, -1);
  const RWRect cell = AbsoluteCellRect(week, column);
  composer.DrawRect(cell, 0, false, kBlack, true, cellStyle->GetBackColor(), 0, 0);
  RaisedBevel(composer, cell);
  // Below mode 2 a day out of range is only a filled, bevelled cell. Returning here also leaves
  // lastPrefixedMonth alone, so such a day does not use up the month name.
  if (mode < 2 && !inRange) return;

  RWRect number = cell.Inset(settings.highlight_mode != 0 ? 3 : 1);
  number.bottom = number.top + day->numberHeight;
  RWStyle* numberStyle = today ? cellStyle : mArea->GetStyle(5, -1);
  // A special day's style replaces the number style even for today; the cell's fill keeps the
  // style chosen above.
  if (VNSpecialDay* special = FindSpecialDay(date)) numberStyle = &special->Style();

  XF::UString text;
  const int32_t month = date.GetMonth();
  // The check for 1 to 12 guards the index into the twelve month names. A month outside it falls
  // back to the bare day number.
  if (mArea->ShowsMonthPrefix() && month != lastPrefixedMonth && month >= 1 && month <= 12 &&
      gShortMonthNames != nullptr) {
    text = gShortMonthNames[month - 1];
    text.AppendChar(u' ');
    text.AppendFormat("%d", date.GetDay());
    lastPrefixedMonth = month;
  } else {
    text.Format("%d", date.GetDay());
  }
  composer.DrawTextBox(TextOf(text), numberStyle, number, false, false, false, 0, nullptr);
  if (settings.highlight_mode == 2) {
    RWRect extent = number;
    composer.MeasureTextBox(TextOf(text), numberStyle, extent, false, false, true, nullptr);
    // The negative inset grows the measured text by 2 on each side. In other modes numberBox stays
    // as it was.
    day->numberBox = extent.Inset(-2);
  }
  // Counted from 0 across the weeks: week 2, column 3 gives 9. ClickDay sets the same bit from its
  // cell number, which counts from 1 (10 - 1).
  const int32_t cellIndex = (week - 1) * 7 + column - 1;
  if (mDaySelection.Test(cellIndex) && day->numberBox.right - day->numberBox.left >= kTolerance &&
      day->numberBox.bottom - day->numberBox.top >= kTolerance)
    SunkenBevel(composer, day->numberBox);
  if (settings.icons_valid != 0 && inRange) DrawIcon(cell, *day, date, settings);
  if (RectsDiffer(day->content, day->visible)) DrawScrollMarks(cell, *day);
}

// Looks for the first row whose date is this day and whose picture can be drawn, and puts that
// icon in the cell's lower right corner. A matching row without a usable picture does not end the
// search, so a later row for the same day can still supply one.
void VNOldMonthView::DrawIcon(const RWRect& cell, const VNDayRecord& day, const iCal::CICalendarDateTime& date,
                              const VNAdvancedProperties& settings) {
  const PA_VarBlock& dates = settings.resolved_arrays[kResolvedIconDates];
  const int32_t count = HostArrayCount(dates);
  for (int32_t i = 1; i <= count; ++i) {
    const VNHostDate element = HostDateInArray(dates, i);
    if (element.day != date.GetDay() || element.month != date.GetMonth() || element.year != date.GetYear()) continue;
    RWValue picture;
    GetPicture(GetNumberInArray(settings.resolved_arrays[kResolvedIconNumbers], i, 0), &picture);
    if (!HoldsPicture(picture)) continue;
    int32_t size = settings.icon_sizes_valid != 0 ? GetNumberInArray(settings.resolved_arrays[kResolvedIconSizes], i, 0) : 0;
    const RWRect box = cell.Inset(2);
    // Without a size of its own the icon is 32 only if it fits below the shown lines: with
    // box.bottom 100, lines ending at 60 leave room (68 >= 60), lines ending at 75 do not, and it
    // becomes 16.
    if (size == 0) size = box.bottom - 32 >= day.visible.bottom ? 32 : 16;
    // Any other size, negative ones included, is drawn as 32.
    if (size != 16) size = 32;
    // The icon keeps to its cell: in a cell narrower or lower than the icon it is cut at the
    // cell's inset edges instead of covering the day beside or above.
    const RWClipGuard inCell(mArea->Composer(), box);
    mArea->Composer()->DrawPictureCentered(picture, RWRect{box.bottom - size, box.right - size, box.bottom, box.right});
    return;
  }
}

void VNOldMonthView::DrawScrollMarks(const RWRect& cell, const VNDayRecord& day) {
  RWWinGDIPlusPageComposer& composer = *mArea->Composer();
  // These offsets must match the marks rectangle in ClickDay (top + 3, right - 9, the lower mark 5
  // further down), or clicks would miss the triangles.
  const double x0 = std::trunc(cell.right - 9);
  const double y0 = std::trunc(cell.top + 3);
  // Black means there is more to scroll to in that direction, grey that the end is reached.
  // ClickDay starts scrolling under the same condition.
  const uint32_t up = std::fabs(day.content.top - day.visible.top) >= kTolerance ? kBlack : kGrey;
  const uint32_t down = std::fabs(day.content.bottom - day.visible.bottom) >= kTolerance ? kBlack : kGrey;
  // Two small triangles: rows of widening, then narrowing, lines.
  for (int32_t k = 0; k < 4; ++k) {
    // For k = 0 the upper mark is 1 wide and for k = 3 it is 7 wide; the lower one runs from 7
    // down to 1.
    Line(composer, y0 + k, x0 + 3 - k, y0 + k, x0 + 4 + k, up);
    Line(composer, y0 + 5 + k, x0 + k, y0 + 5 + k, x0 + 7 - k, down);
  }
}

void VNOldMonthView::DrawDayLines(VNDayRecord& day, const VNAdvancedProperties& settings) {
  RWWinGDIPlusPageComposer& composer = *mArea->Composer();
  const RWRect& clip = day.visible;
  RWClipGuard dayClip(&composer, clip);
  // Item rectangles are laid out unscrolled; this shift applies the scrolling. Content starting at
  // 80 under a visible top of 100 moves each line up by 20. HitEvent uses the same shift, so a
  // line is hit where it is drawn.
  const double dy = day.content.top - day.visible.top;
  const double dx = day.content.left - day.visible.left;
  for (const VNDayRecord::Item& entry : day.items) {
    VNMonthEvent* item = entry.item;
    if (item == nullptr) continue;
    const RWRect r = item->rect.Moved(dy, dx);
    if (!r.Overlaps(clip)) continue;
    RWStyle* base = item->OwnStyle() != nullptr ? item->OwnStyle() : mArea->GetStyle(7, -1);
    // Rows count from 1 and selection bits from 0. The range check keeps row 0, an item without a
    // row, from testing bit -1, and makes the narrowing to 32 bits exact.
    const bool selected = entry.row >= 1 && entry.row <= INT32_MAX && mEventSelection.Test(static_cast<int32_t>(entry.row - 1));
    // Only a selected line gets a style of its own. It is deleted at the end of the pass, so an
    // early continue added below this point would leak it.
    RWStyle* highlight = selected ? NewTemporaryStyle(base, true) : nullptr;
    RWStyle* style = highlight != nullptr ? highlight : base;
    RWRect text = r;
    if (settings.event_marker == 1) {
      Line(composer, r.top + 4, r.left + 3, r.top + 4, r.left + 5, kBlack);
      Line(composer, r.top + 5, r.left + 2, r.top + 5, r.left + 6, kBlack);
      Line(composer, r.top + 6, r.left + 2, r.top + 6, r.left + 6, kBlack);
      Line(composer, r.top + 7, r.left + 3, r.top + 7, r.left + 5, kBlack);
      text.left = r.left + 7;
    } else if (settings.event_marker != 0) {
      Line(composer, r.top + 5, r.left + 2, r.top + 5, r.left + 6, kBlack);
      text.left = r.left + 7;
    } else {
      text.left = r.left + 1;
    }
    // The time is shown only if it needs less than half the text's width. At width 100 a time of
    // 40 is shown: the text gives up 41 units on its right and the time is drawn in them. A time
    // of 50 is left out.
    const bool showTime = !item->TimeText().IsEmpty() && (text.right - text.left) * 0.5 > item->timeWidth;
    if (showTime) text.right -= item->timeWidth + 1;
    composer.DrawTextBox(TextOf(item->Text()), style, text, settings.word_wrap != 0, false, false, 2, nullptr);
    if (showTime)
      composer.DrawTextBox(TextOf(item->TimeText()), style,
                           RWRect{text.top, text.right, text.bottom, text.right + 1 + item->timeWidth}, false, false,
                           false, 0, nullptr);
    delete highlight;
  }
}

void VNOldMonthView::DrawWeekBanners(int32_t week, const VNAdvancedProperties& settings) {
  if (week < 1 || static_cast<size_t>(week) > mWeeks.size()) return;
  RWWinGDIPlusPageComposer& composer = *mArea->Composer();
  const VNWeekRecord& record = mWeeks[static_cast<size_t>(week - 1)];
  RWRect row;
  if (!GetCellRect(VNCell{week, 1}, row)) return;
  // The week's row below its day numbers, made absolute by adding the view's origin.
  const RWRect band{row.top + mViewRect.top + record.numberHeight + 2, mViewRect.left + 1, row.bottom + mViewRect.top,
                    (mGridRect.right - mGridRect.left) + mViewRect.left};
  for (const VNWeekRecord::Banner& entry : record.banners) {
    VNMonthEvent* piece = entry.piece;
    if (entry.visible == 0 || piece == nullptr || !piece->rect.Overlaps(band)) continue;
    // Below the shown lines of every day the piece covers.
    double clipTop = band.top;
    // The lowest shown line among the covered days decides for the whole piece: visible bottoms of
    // 120 and 140 give a top of 141. HitBanner limits a piece by the same days, so what is cut off
    // here cannot be clicked either.
    for (int16_t column = piece->firstColumn; column <= piece->lastColumn; ++column) {
      const VNDayRecord* day = DayAt(week, column);
      if (day != nullptr && !IsColumnHidden(column)) clipTop = std::max(clipTop, day->visible.bottom + 1);
    }
    const RWRect limit{clipTop, band.left, band.bottom, band.right};
    if (!piece->rect.Overlaps(limit)) continue;

    RWStyle* base = piece->OwnStyle() != nullptr ? piece->OwnStyle() : mArea->GetStyle(8, -1);
    const bool selected = entry.row >= 1 && entry.row <= INT32_MAX && mBannerSelection.Test(static_cast<int32_t>(entry.row - 1));
    // Made for unselected pieces too, because the alignment and back colour are changed below and
    // base is shared with other items.
    RWStyle* style = NewTemporaryStyle(base, selected);
    RWValue centred;
    centred.SetLong(2);
    style->SetProperty(kHorizontalAlign, centred);

    RWRect clip{std::max(piece->rect.top, limit.top), std::max(piece->rect.left, limit.left),
                std::min(piece->rect.bottom, limit.bottom), std::min(piece->rect.right, limit.right)};
    // An inverted intersection becomes the zero rectangle, so that the clip never has negative
    // sides.
    if (clip.bottom <= clip.top || clip.right <= clip.left) clip = RWRect{};
    // A piece that goes on next week and ends at the layout's right limit, 2 units inside the
    // grid, may draw up to the grid's edge, so that the bar runs out without a gap.
    if (!piece->Ends() && std::fabs(piece->rect.right - (mGridRect.right - 2)) < kTolerance) clip.right = mGridRect.right;
    {
      RWClipGuard pieceClip(&composer, clip);
      RWRect bar = piece->rect;
      // The overhang pushes the rounded end beyond the clip, leaving a straight cut where the
      // banner continues; a marked start or end keeps its round shape.
      if (!piece->Starts()) bar.left -= kContinuedBarOverhang;
      if (!piece->Ends()) bar.right += kContinuedBarOverhang;
      const double height = piece->rect.bottom - piece->rect.top;
      // Half the height as radius makes the ends semicircles: a piece 16 high gets a radius of 8.
      composer.DrawRoundRect(bar, 0.5f, settings.banner_frame != 0, kBlack, true, style->GetBackColor(),
                             static_cast<float>(height / 2));
      // Measured from the piece, not from the lengthened bar, so the text is centred in the part
      // that shows. With banner_frame 1 it begins 5 units in from the left and 2 from the top.
      RWRect text{piece->rect.top, piece->rect.left + 3, piece->rect.bottom, piece->rect.right - 3};
      text = text.Inset(settings.banner_frame + 1);
      // Must follow DrawRoundRect, which takes the bar's fill from this same property. Zero has no
      // alpha, so the text brings no background of its own over the bar.
      SetColour(*style, kBackColour, 0);
      composer.DrawTextBox(TextOf(piece->Text()), style, text, false, false, false, 2, nullptr);
    }
    delete style;
  }
}
