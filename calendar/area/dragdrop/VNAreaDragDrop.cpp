// VNArea's drag and drop, area events 85 (the source fills the pasteboard), 80 (drop test), 81
// (drag-over) and 82 (drop).
//
// A drop is taken when a drag code of the source (the source area's own list for a drag from an
// area of this module, else the codes the pasteboard carries, else "_external") equals a day,
// event or banner destination code of the target; a drag carrying no codes also asks the
// target's callback method (code 8). The month view's hit test then decides the place under the
// pointer. A drop of an event or banner on another day of its own area writes the moved dates
// into the host arrays; every drop is reported to the callback method (code 7).
//
// Everything read from the pasteboard is bounded by the size of the data the host handed over.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TKPluginAPI.h"
#include "area/binding/VNHostDateWriteBack.h"
#include "area/dragdrop/VNDragCodes.h"
#include "area/dragdrop/VNDragState.h"
#include "area/dragdrop/VNPasteboardTypes.h"
#include "area/module/VNTicks.h"
#include "area/monthview/UIEvent.h"
#include "area/monthview/VNOldMonthView.h"
#include "area/object/VNArea.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/PSPropertyInfo.h"
#include "win32/user32_pointer.h"

namespace {

constexpr int32_t kCallbackTakeDrop = 8;
constexpr int32_t kCallbackDropped = 7;
constexpr int32_t kDragEndedTicks = 15;
constexpr int32_t kEventSourceCodes = PSCode("ddsE");

// The bytes of a pasteboard type; false when the pasteboard does not hold it.
bool PasteboardBytes(void* pasteboard, const char16_t* type, std::vector<unsigned char>& out) {
  out.clear();
  if (pasteboard == nullptr || !PA_IsPasteboardDataAvailable(pasteboard, type)) return false;
  HostHandle data = PA_GetPasteboardData(pasteboard, type);
  if (data == nullptr) return false;
  const int32_t size = ToUserData(data, nullptr, 0);
  if (size > 0) {
    out.resize(static_cast<size_t>(size));
    out.resize(static_cast<size_t>(ToUserData(data, out.data(), size)));
  }
  PA_DisposeHandle(data);
  return true;
}

void* CurrentPasteboard(PluginBlock* block) { return PA_GetDragAndDropPasteboard(PA_GetDragAndDropContext(block)); }

// The drag state of a drag that no area of this module started: it has no source area, row or
// day of its own (what an area's earlier drag left would be answered as this drag's), its source
// process is the drag record's and its reference the pasteboard's.
void TakeAsDragFromOutside(const PA_DragInfoBlock& record, int32_t externalRef) {
  gDragKind = kDragFromOutside;
  SetDragSource(nullptr);
  gDragRow = 0;
  gDragCell = 0;
  gDragSourceProcess = record.sourceProcess;
  gExternalDragRef = externalRef;
}

}  // namespace

void VNArea::BeginDrag() {
  void* pasteboard = CurrentPasteboard(mCurrentBlock);
  if (pasteboard == nullptr) return;
  const int64_t id = mId;
  PA_SetPasteboardData(pasteboard, kAreaObjectType, &id, sizeof id);
  sErrorCode = 0;
  PA_SetPasteboardData(pasteboard, kHostTextType, gDragText.Data(), gDragText.Length() * 2);
  if (gDragKind != kDragEvent && gDragKind != kDragBanner) return;
  RWValue joined;
  XF::UString codes;
  if (!GetProperty(kEventSourceCodes, joined, 0) || !joined.GetUString(codes)) return;
  std::u16string terminated(codes.Data() != nullptr ? codes.Data() : u"", static_cast<size_t>(codes.Length()));
  terminated.push_back(0);
  PA_SetPasteboardData(pasteboard, kSourceCodesType, terminated.data(), static_cast<int32_t>(terminated.size() * 2));
}

void VNArea::TestDrop() {
  const int32_t now = GetTicks();
  // The drag that the source area started has ended: it is not this drag's source.
  if (gDragSourceArea != nullptr && gDragEndTicks != 0 && int64_t{gDragEndTicks} < int64_t{now} + kDragEndedTicks)
    SetDragSource(nullptr);
  // The former target loses its highlight.
  if (gDropTargetArea != nullptr && gDropTargetArea != this && IsRegistered(gDropTargetArea)) {
    gDropTargetArea->SetDirty(true);
    gDropTargetArea->Redraw(true);
  }
  gDropTargetArea = nullptr;
  gExternalDragRef = 0;
  // The place found so far lies in the grid of the area the pointer came from (its cell numbers
  // mean other days here): this area's own hit test finds the place afresh.
  gDropHighlight = RWRect{};
  gDropPlaceKind = kDropOnNothing;
  gDropPlace = 0;
  VNAdvancedProperties& settings = *GetAdvancedProperties(true);
  settings.day_drop_allowed = settings.event_drop_allowed = settings.banner_drop_allowed = 0;

  const PA_DragInfoBlock record = PA_GetDragAndDropInfo(mCurrentBlock);
  gDragSourceProcess = record.sourceProcess;

  std::vector<XF::UString> codes;
  bool listed = false;
  // An area's drag lists its codes until it ends; any other drag is one from outside. The source
  // is forgotten then also when the tick rule above kept it, as after the timer wrapped.
  const bool fromOutside = DragSourceArea() == nullptr || gDragSourceCodes == nullptr;
  int32_t externalRef = 0;
  if (!fromOutside) {
    for (const XF::UString* code : *gDragSourceCodes)
      if (code != nullptr) codes.push_back(*code);
    listed = true;
  } else {
    TakeAsDragFromOutside(record, 0);
    void* pasteboard = CurrentPasteboard(mCurrentBlock);
    std::vector<unsigned char> bytes;
    if (PasteboardBytes(pasteboard, kSourceCodesType, bytes)) {
      // Whole UTF-16 units only: an odd last byte is no unit.
      std::vector<char16_t> units(bytes.size() / 2);
      if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * 2);
      codes = SplitDragCodes(units.data(), static_cast<int32_t>(units.size()));
      listed = true;
    }
    if (PasteboardBytes(pasteboard, kExternalDragRefType, bytes) && bytes.size() >= sizeof(int32_t))
      std::memcpy(&externalRef, bytes.data(), sizeof(int32_t));
    gExternalDragRef = externalRef;
  }
  if (!listed) codes.emplace_back().SetUTF16(kExternalDragCode, -1);

  const uint8_t dayAllowed = AnyDragCodeMatches(codes, mDayDestinationCodes) ? 1 : 0;
  const uint8_t eventAllowed = AnyDragCodeMatches(codes, mEventDestinationCodes) ? 1 : 0;
  const uint8_t bannerAllowed = AnyDragCodeMatches(codes, mBannerDestinationCodes) ? 1 : 0;
  settings.day_drop_allowed = dayAllowed;
  settings.event_drop_allowed = eventAllowed;
  settings.banner_drop_allowed = bannerAllowed;
  bool taken = dayAllowed != 0 || eventAllowed != 0 || bannerAllowed != 0;
  // A callback that deleted the area refuses the drop.
  if (taken && !listed && HasCallback() && (!CallbackTakesDrop() || IsDeletePending())) taken = false;
  // The callback's host code may have run a drag of an area meanwhile, which left its own state
  // and this area's flags: the drag under test is still this one from outside, and its drop
  // moves no area's item.
  if (fromOutside) TakeAsDragFromOutside(record, externalRef);
  settings.day_drop_allowed = taken ? dayAllowed : 0;
  settings.event_drop_allowed = taken ? eventAllowed : 0;
  settings.banner_drop_allowed = taken ? bannerAllowed : 0;
  if (taken) {
    gDropTargetArea = this;
    gDropTargetProcess = mProcess;
    if (TrackDragPosition(record.vertical, record.horizontal) == 0) {
      taken = false;
    } else {
      gDropHighlightTicks = GetTicks();
    }
  }
  PA_AllowDrop(mCurrentBlock, taken ? 1 : 0);
}

void VNArea::DragOver() {
  int64_t dragged = 0;
  int16_t horizontal = 0;
  int16_t vertical = 0;
  PA_GetDragPositions(mCurrentBlock, &dragged, &horizontal, &vertical);
  PA_CustomizeDragOver(mCurrentBlock);
  gDropTargetArea = this;
  gDropTargetProcess = mProcess;
  TrackDragPosition(vertical, horizontal);
  // Only a highlight that moved is drawn again.
  if (RectsDiffer(gDropHighlight, mDropHighlight)) {
    mDropHighlight = gDropHighlight;
    mDirty = 1;
    Redraw(true);
  }
  gDropHighlightTicks = GetTicks();
}

int32_t VNArea::TrackDragPosition(int16_t vertical, int16_t horizontal) {
  POINT p{horizontal, vertical};
  if (mProperties.window != 0) ScreenToClient(reinterpret_cast<HWND>(static_cast<intptr_t>(mProperties.window)), &p);
  UIEvent event;
  PA_AreaEventBlock record{};
  if (mCurrentBlock != nullptr && mCurrentBlock->parameters != nullptr && mCurrentBlock->parameters[0] != nullptr)
    std::memcpy(&record, mCurrentBlock->parameters[0], sizeof record);
  TranslateAreaEvent(event, record, this);
  event.x = p.x;
  event.y = p.y;
  const int32_t answer = mView != nullptr ? mView->TrackMouse(event) : 0;
  RememberMouseEvent(event);
  return answer;
}

bool VNArea::CallbackTakesDrop() {
  PA_VarBlock* records = mCallback.Records();
  if (records == nullptr) return true;
  // The previous call's answer (a text or picture of the method's) is released, not overwritten.
  PA_ClearVariable(&records[0]);
  // The release is a host call: host code run during it may have set another callback method or
  // none, which freed these records. The call goes to the callback set now.
  records = mCallback.Records();
  if (records == nullptr) return true;
  PA_SetLongintVariable(&records[0], 1);
  PA_SetLongintVariable(&records[2], kCallbackTakeDrop);
  const int32_t answer = mCallback.CallNow(false, 2);
  return mCallback.LastError() == 0 && answer != 0;
}

void VNArea::Drop() {
  mDropHighlight = RWRect{};
  mDirty = 1;
  if (mSettings != nullptr) mSettings->last_action = kCallbackDropped;
  // The day dragged from, as a cell of the grid the drop place was found in: host code may have
  // shown another range since the drag started.
  const int32_t dragCell = DragCellInGridOf(mView);
  if (DragSourceArea() == this && mSettings != nullptr && gDropPlaceKind == kDropOnDay && gDropPlace != dragCell) {
    // The row the drag started from: a click that host code ran during the drag (routine 56)
    // leaves another row in clicked_row.
    const int32_t row = gDragRow;
    const int32_t days =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{gDropPlace} - dragCell, INT32_MIN, INT32_MAX));
    if (gDragKind == kDragEvent) {
      // The event moves by the days from the cell it was dragged from to the cell dropped on, so
      // that it is shown where it was dropped: a time beyond a day or below zero shows it on
      // another day than its date, and writing the day dropped on would show it a day off.
      MoveNamedDate(DragSourceDateArrays().eventDates, row, days);
    } else if (gDragKind == kDragBanner) {
      // Both dates are read before either is written: one array may hold the start and the end.
      // Both go back under the names of the drag's start: host code run during the drag or by a
      // lookup may name other arrays for the banners (routine 29), whose rows are not this banner's.
      const XF::UString startArray = DragSourceDateArrays().bannerStartDates;
      const XF::UString endArray = DragSourceDateArrays().bannerEndDates;
      VNHostDate start;
      VNHostDate end;
      const NamedDateLookup startRead = LookUpNamedDate(startArray, row, start);
      const NamedDateLookup endRead = LookUpNamedDate(endArray, row, end);
      // A null start date (the banner reaches back before every grid) stays null: moved, it would
      // become a date of the year -1. A banner without an end date lasts its start day: it moves
      // with its start.
      const bool startNull = start.day == 0 && start.month == 0 && start.year == 0;
      const bool moveStart = startRead == NamedDateLookup::kRead && !startNull;
      const bool moveEnd = endRead == NamedDateLookup::kRead && end.month != 0;
      // The banner moves whole or not at all: a date the host did not answer leaves the other
      // where it was, and an end the host refuses puts the start back as it was.
      const bool known = startRead != NamedDateLookup::kFailed && endRead != NamedDateLookup::kFailed;
      if (known && (!moveStart || WriteNamedDate(startArray, row, AddDays(start, days)))) {
        if (moveEnd && !WriteNamedDate(endArray, row, AddDays(end, days)) && moveStart)
          WriteNamedDate(startArray, row, start);
      }
    }
    mDirty = 1;
    if (mView != nullptr) mView->SetNeedsRebuild();
    mSettings->changed = 1;
  }
  RunCallback(kCallbackDropped);
}
