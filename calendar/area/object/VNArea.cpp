// VNArea: construction and destruction, the registry, layout, invalidation, styles and the
// reaction to its calendar's messages.
#include "area/object/VNArea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "CICalendarDuration.h"
#include "CICalendarManager.h"
#include "CICalendarMessages.h"
#include "TKPluginAPI.h"
#include "area/dragdrop/VNDragState.h"
#include "area/module/VNModuleState.h"
#include "area/monthview/UIEvent.h"
#include "area/monthview/VNView.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/RWWinGDIPlusPageComposer.h"
#include "core/VNStyleList.h"
#include "win32/user32_paint.h"

RWArrayMap<VNArea>* gVNAreas = nullptr;

namespace {

constexpr double kRectTolerance = 1e-5;

// The highest id that a shut-down deleted in this load (0 before any). The host was not told of
// those deletions: an event or routine it sends for one of them must not reach a new area.
long gHighestDeletedAtShutDown = 0;

// One above the highest registered id (1 for the first area), and above every id a shut-down
// deleted. Ids are int32: should the highest be the largest int32, the lowest free id is taken
// instead.
int32_t NextAreaId() {
  const long highest = std::max(gVNAreas->HighestKey(0), gHighestDeletedAtShutDown);
  if (highest < INT32_MAX) return static_cast<int32_t>(highest + 1);
  int32_t id = 1;
  while (gVNAreas->Find(id) != nullptr) ++id;
  return id;
}

bool IsRebuildMessage(int32_t message) {
  switch (message) {
    case iCal::eMessageEventAdded:
    case iCal::eMessageCalculated:
    case iCal::eMessageCalendarDeleted:
    case iCal::eMessageComponentChanged:
    case iCal::eMessageEdited:
    case iCal::eMessageParsed:
    case iCal::eMessageRemoved: return true;
    default: return false;
  }
}

}  // namespace

bool RectsDiffer(const RWRect& a, const RWRect& b) {
  auto close = [](double x, double y) { return x - y < kRectTolerance && y - x < kRectTolerance; };
  return !(close(a.top, b.top) && close(a.left, b.left) && close(a.bottom, b.bottom) && close(a.right, b.right));
}

bool RectIsEmpty(const RWRect& r) { return r.bottom - r.top < kRectTolerance || r.right - r.left < kRectTolerance; }

VNArea::VNArea() : PSObject(kPSKindArea) {
  if (iCal::CICalendarManager::sICalendarManager != nullptr)
    mTimezone = iCal::CICalendarManager::sICalendarManager->GetDefaultTimezone();
  mProperties.firstWord = -1;
  mKeyText.SetCapacity(4);
  mProcess = PA_GetCurrentProcessNumber();
  sErrorCode = 0;
  // The current month, its last day included: the view shows the days from the start up to the
  // end exclusive, so the end is the day after the month's last day, not carried into the next
  // month (30 April ends at 31 April), as routine 27 stores the range of a whole month.
  const iCal::CICalendarTimezone zone = iCal::CICalendarManager::DefaultTimezone();
  mRangeStart = iCal::CICalendarDateTime::GetToday(&zone);
  mRangeStart.SetHours(0);
  mRangeStart.SetMinutes(0);
  mRangeStart.SetSeconds(0);
  mRangeStart.SetDay(1);
  mRangeEnd = mRangeStart;
  mRangeEnd.SetMonth(mRangeEnd.GetMonth() + 1);
  mRangeEnd.Normalise();
  mRangeEnd.SetDay(mRangeEnd.GetDay() - 1);
  mRangeEnd.Normalise();
  mRangeEnd.SetDay(mRangeEnd.GetDay() + 1);
  mCalendar.AddListener(this);
  // Registered last: a constructor that throws leaves nothing in the registry.
  if (gVNAreas == nullptr) gVNAreas = new RWArrayMap<VNArea>(true);
  mId = NextAreaId();
  gVNAreas->Set(mId, this);
}

VNArea::~VNArea() {
  // Nothing the calendar says while it is destroyed concerns this area any more.
  mCalendar.RemoveListener(this);
  delete mView;
  mView = nullptr;
  delete mComposer;
  mComposer = nullptr;
  delete mSettings;
  mSettings = nullptr;
  delete mStyles;
  mStyles = nullptr;
  PA_ClearVariable(&mCommandResult);
  sErrorCode = 0;
  if (gVNAreas != nullptr && gVNAreas->Find(mId) == this) gVNAreas->Remove(mId);
  ClearModulePointers();
  mCallback.ClearParameters(true);
  std::free(mTips);
  mTips = nullptr;
}

// Module state that points at this area, or at one of its lists, would dangle once it is gone.
void VNArea::ClearModulePointers() {
  if (gDropTargetArea == this) gDropTargetArea = nullptr;
  if (gMouseDownTarget == this) {
    gMouseDownTarget = nullptr;
    gMouseButtonDown = 0;
  }
  if (gDragSourceArea == this) SetDragSource(nullptr);
  for (const CodeList* list : {&mEventSourceCodes, &mEventDestinationCodes, &mDayDestinationCodes,
                               &mBannerDestinationCodes}) {
    if (gDragSourceCodes == list) gDragSourceCodes = nullptr;
  }
}

void VNArea::LeaveRegistry() {
  if (gVNAreas != nullptr && gVNAreas->Find(mId) == this) gVNAreas->Remove(mId);
}

void VNArea::DeleteAllAreas() {
  if (gVNAreas == nullptr) return;
  gHighestDeletedAtShutDown = std::max(gHighestDeletedAtShutDown, gVNAreas->HighestKey(0));
  gVNAreas->DeleteAll();  // each area leaves the registry itself
  delete gVNAreas;
  gVNAreas = nullptr;
}

VNArea* VNArea::FindArea(int32_t id) {
  if (id == 0 || gVNAreas == nullptr) return nullptr;
  return gVNAreas->Find(id);
}

bool VNArea::IsRegistered(const VNArea* area) {
  if (area == nullptr || gVNAreas == nullptr) return false;
  for (const auto& entry : *gVNAreas)
    if (entry.second == area) return true;
  return false;
}

void VNArea::LayoutView() {
  mViewRect = mAreaRect;
  if (mView != nullptr) mView->SetBounds(mViewRect);
}

void VNArea::Invalidate(bool now) {
  if (mProperties.firstWord == -1 || mProperties.offscreen != 0 || IsDeletePending()) return;
  if (mCurrentBlock != nullptr && HostIs5120OrLater()) {
    PA_RedrawArea(mCurrentBlock, now ? 1 : 0);
    return;
  }
  RECT rect;
  mAreaRect.ToRECT(rect);
  InvalidateRect(reinterpret_cast<HWND>(static_cast<intptr_t>(mProperties.window)), &rect, FALSE);
}

RWStyle* VNArea::GetStyle(int32_t id, int32_t fallbackId) {
  if (mStyles == nullptr) {
    GetDefaultStyle(0);
    mStyles = new VNStyleList();
    if (gVNDefaultStyles != nullptr) {
      for (const RWStyle* style : *gVNDefaultStyles) mStyles->Append(new RWStyle(mStyles, *style));
    }
  }
  RWStyle* style = mStyles->FindStyle(id);
  if (style == nullptr && fallbackId >= 0) style = mStyles->FindStyle(fallbackId);
  if (style == nullptr) style = mStyles->At(0);
  if (style == nullptr) {
    // No default styles to copy: the area draws with a plain style rather than none.
    style = new RWStyle(mStyles, nullptr);
    mStyles->Append(style);
  }
  return style;
}

void VNArea::ListenTo(int32_t message, void* /*data*/) {
  if (!IsRebuildMessage(message)) return;
  mDirty = 1;
  if (mView != nullptr) mView->SetNeedsRebuild();
}

void VNArea::ScrollChanged(int32_t /*orientation*/, int32_t /*value*/) {}

void VNArea::ApplyAdvancedPropertiesBlob(const void* data, int32_t size) {
  if (data != nullptr && size > 0) ReplaceAdvancedProperties(data, size, this);
}

bool VNArea::HandleKey() { return mView != nullptr && mView->HandleKey(); }

bool VNArea::HandleMouse(const UIEvent& event) {
  mDoubleClick = gClickCount > 1 ? 1 : 0;
  return mView != nullptr && mView->HandleMouse(event);
}

void VNArea::LoadXML(const TiXmlElement* element, const PSPropertyInfo* table) {
  PSObject::LoadXML(element, table);
  if (mComposer != nullptr) mComposer->SelectStyleFont(nullptr);
  LayoutView();
}
