// VNArea: one calendar area of a host form. The host creates it with a plug-in area (events 16
// and 602), finds it again by its id on every later event, and deletes it with the area (event
// 17). It owns its calendar, page composer, month view, design-time settings, styles, callback
// method and drag codes, answers its properties by four-character code, and draws off screen.
//
// Areas live in the registry gVNAreas by id; the id is also the host's reference to the area.
// Events and routines hold their area (DMBase.h): an area deleted meanwhile (event 17 inside
// another of its events, routine 55 from a method the area called) leaves the registry at once
// and is destroyed when the last of them returns, so no frame on the stack is left with a dead
// area.
#pragma once

#include <cstdint>
#include <vector>

#include "CBroadcaster.h"
#include "CICalendarDateTime.h"
#include "CICalendarTimezone.h"
#include "Framework/UString.h"
#include "PluginRecords.h"
#include "area/display/VNCalendar.h"
#include "area/module/DMBase.h"
#include "area/monthview/UIScrollClient.h"
#include "core/DMTKCallback.h"
#include "core/PSObject.h"
#include "core/RWArray.h"
#include "core/RWArrayMap.h"
#include "core/RWRect.h"

class RWStyle;
class RWWinGDIPlusPageComposer;
class VNAdvancedProperties;
class VNStyleList;
class VNView;
struct UIEvent;

class VNArea : public DMBase, public PSObject, public UIScrollClient, public CListener {
 public:
  using CodeList = RWArray<XF::UString>;

  // Constructs, takes the next id and registers. Only DispatchAreaEvent creates areas in a form.
  VNArea();
  ~VNArea() override;

  // The registered area with that id; null for 0, an empty or missing registry, or an unknown id.
  static VNArea* FindArea(int32_t id);
  // Whether the registry holds the area (a walk comparing the stored pointers; the pointer is
  // never followed).
  static bool IsRegistered(const VNArea* area);
  // Shut-down: deletes every registered area, always the one with the highest id, then the
  // registry. The host is not told (no event is running), so it may still hold those ids for its
  // areas: the areas made after this in the same load take ids above them.
  static void DeleteAllAreas();
  // Every area event of a calendar area (routine 1). Throws the int32 3 for an event whose area
  // reference names no registered area.
  static void DispatchAreaEvent(PluginBlock* block);
  // Event 26: the design-mode placeholder (no area object exists in the form editor).
  static void DrawDesignPlaceholder(PluginBlock* block);
  // Event 600: the design-time settings edited in a host form and handed back to the host.
  static void EditAdvancedProperties(PluginBlock* block);
  // Routine 3: a registered area that no form holds, width x height at (0, 0), with its month
  // view, drawing on the desktop window; it takes no events and is drawn only into pictures.
  static VNArea* NewOffscreen(const XF::UString& name, int16_t width, int16_t height);

  const PSPropertyInfo* GetPropertyTable() const override;
  bool GetProperty(int32_t code, RWValue& out, int flags) override;
  bool SetProperty(int32_t code, const RWValue& value) override;
  void LoadXML(const TiXmlElement* element, const PSPropertyInfo* table) override;

  // The current event of the area (event code, record and rectangle in the area's fields).
  virtual void HandleEvent();
  // The design-time settings the host hands over at creation ('CALS' blob).
  virtual void ApplyAdvancedPropertiesBlob(const void* data, int32_t size);
  virtual bool HandleKey();
  virtual bool HandleMouse(const UIEvent& event);
  void ScrollChanged(int32_t orientation, int32_t value) override;
  void ListenTo(int32_t message, void* data) override;

  // View rect = area rect, handed to the view.
  void LayoutView();
  // Asks the host (or the window) to draw the area again; nothing for an area that never took
  // its properties record or that draws into a picture.
  void Invalidate(bool now);
  // The area's style of that id, else of the fallback id (when 0 or more), else the first; never
  // null (an empty list gets a default style).
  RWStyle* GetStyle(int32_t id, int32_t fallbackId);
  // The design-time settings record; made with its defaults when missing and create is true, so
  // that it is never null then.
  VNAdvancedProperties* GetAdvancedProperties(bool create);

  // The update drawing: off screen into a bitmap from the window's origin to the area's far
  // corner, clipped to the area, with the drop highlight on top, copied at (0, 0).
  void Redraw(bool now);
  // The view through the composer (rebuilt when flagged); forUpdate: the drawing the screen
  // shows, which clears the area's mark.
  void Draw(bool forUpdate = false);
  // The month view, made and laid out on first need.
  VNView* EnsureView();
  // Routine 57: the area drawn into an enhanced metafile whose frame is 0, 0, width, height of
  // the area in points, handed to the host as a new picture owned by the caller; null without a
  // composer, for an empty area rect, when no metafile could be recorded, or while the area is
  // busy drawing.
  HostPicture RenderToPicture();
  // Drop highlight: cleared (and the area marked when markDirty) unless this area is the drop
  // target and the last drag-over is at most 60 ticks old.
  void ExpireDropHighlight(bool markDirty);

  // Binding to the host arrays, rebuilding the view and drawing it use the binding's records and
  // the view's items across host calls, and the host may call back into the area meanwhile.
  // While one of them runs the area is busy: another asked for meanwhile is put off (the binding
  // and rebuild flags stay set for the next drawing; a drawing leaves the area dirty, a picture
  // is not made).
  bool IsBusy() const { return mBusy != 0; }
  class BusyScope {
   public:
    explicit BusyScope(VNArea& area) : mArea(area) { ++mArea.mBusy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() { --mArea.mBusy; }

   private:
    VNArea& mArea;
  };

  // Drag and drop (events 85, 80, 81, 82): the source fills the drag's pasteboard; a target
  // takes the drop when a drag code of the source matches one of its destination codes, follows
  // the pointer with its highlight, and at the drop writes the moved dates back and reports it.
  void BeginDrag();
  void TestDrop();
  void DragOver();
  void Drop();

  int32_t Id() const { return mId; }
  VNCalendar& Calendar() { return mCalendar; }
  VNView* View() const { return mView; }
  RWWinGDIPlusPageComposer* Composer() const { return mComposer; }
  VNAdvancedProperties* Settings() const { return mSettings; }
  const iCal::CICalendarDateTime& RangeStart() const { return mRangeStart; }
  const iCal::CICalendarDateTime& RangeEnd() const { return mRangeEnd; }
  // Routine 27's range, kept as given: an exclusive end may lie past its month's last day.
  // Marks nothing.
  void SetRange(const iCal::CICalendarDateTime& start, const iCal::CICalendarDateTime& end) {
    mRangeStart = start;
    mRangeEnd = end;
  }
  const iCal::CICalendarTimezone& Timezone() const { return mTimezone; }
  const RWRect& AreaRect() const { return mAreaRect; }
  const RWRect& ViewRect() const { return mViewRect; }
  const PA_AreaPropertiesBlock& Properties() const { return mProperties; }
  // The properties record was never taken: an area drawn only into pictures.
  bool IsOffscreen() const { return mProperties.firstWord == -1; }
  bool DrawsIntoPicture() const { return mProperties.offscreen != 0; }
  const XF::UString& Name() const { return mName; }
  int32_t Process() const { return mProcess; }
  bool IsVisible() const { return mVisible != 0; }
  bool IsInitialised() const { return mInitialised != 0; }
  bool IsActive() const { return mInitialised != 0 && mVisible != 0; }
  bool IsDirty() const { return mDirty != 0; }
  void SetDirty(bool dirty) { mDirty = dirty ? 1 : 0; }
  int32_t EventCode() const { return mEventCode; }
  // Routine 56 on an off-screen area presents its click as the area's event.
  void SetEventCode(int32_t code) { mEventCode = code; }
  int32_t Modifiers() const { return mModifiers; }
  void SetModifiers(int32_t modifiers) { mModifiers = modifiers; }
  int32_t KeyValue() const { return mKeyValue; }
  bool IsDoubleClick() const { return mDoubleClick != 0; }
  void SetDoubleClick(bool doubleClick) { mDoubleClick = doubleClick ? 1 : 0; }
  const XF::UString& KeyText() const { return mKeyText; }
  int32_t PendingKeys() const { return mPendingKeys; }
  RWRect& DropHighlight() { return mDropHighlight; }
  uint8_t* VisibleWeekdays() { return mVisibleWeekdays; }
  int32_t UnusedDaysMode() const { return mUnusedDaysMode; }
  void SetUnusedDaysMode(int32_t mode) { mUnusedDaysMode = mode; }
  bool ShowsMonthPrefix() const { return mMonthPrefix != 0; }
  void SetShowsMonthPrefix(bool shown) { mMonthPrefix = shown ? 1 : 0; }
  std::vector<int32_t>& CalendarIds() { return mCalendarIds; }
  CodeList& EventSourceCodes() { return mEventSourceCodes; }
  CodeList& EventDestinationCodes() { return mEventDestinationCodes; }
  CodeList& DayDestinationCodes() { return mDayDestinationCodes; }
  CodeList& BannerDestinationCodes() { return mBannerDestinationCodes; }
  PluginBlock* CurrentBlock() const { return mCurrentBlock; }

 private:
  // Puts the record read from the host's blob in place of the area's record.
  friend void ReplaceAdvancedProperties(const void* data, int32_t size, VNArea* area);

  void LeaveRegistry() override;

  // One host event being handled by an area: restores the outer event's block and code when it
  // ends, takes a deleted area out of the registry and destroys it once no frame is left.
  struct EventFrame;

  // Creation (events 16 and 602) and dispatch to an existing area.
  static void Create(PluginBlock* block, int16_t code);
  static void Dispatch(VNArea* area, PluginBlock* block, int16_t code);
  // Takes the event's block, rectangle, code and modifier word.
  void EnterEvent(PluginBlock* block, int16_t code);

  // Writes the answer into the current event record's value field.
  void Answer(int64_t value);
  void RunCallback(int32_t code);
  // Code 8: whether the callback method takes a drop (no answer from the host refuses it).
  bool CallbackTakesDrop();
  // The drop test's pointer position (screen coordinates) in the area's window, handed to the
  // view's hit test as an event of the current host event; answers the view's answer.
  int32_t TrackDragPosition(int16_t vertical, int16_t horizontal);
  void HandleMouseEvent();
  void HandleKeyEvent();
  void HandlePageChange();
  void StartComposer();
  // What a drawing does before the view draws: the view made, the bindings read, the view rebuilt
  // (host calls, with the view laid out where the form shows the area); false without a composer.
  bool PrepareDrawing(bool forUpdate);
  void DrawIntoContext();
  // Puts the composer back on the area's device context (picture mode) or window.
  void RestoreScreenTarget();
  void ForgetCallback();
  bool HasCallback() const;
  void ClearModulePointers();

  int32_t mId = 0;
  RWWinGDIPlusPageComposer* mComposer = nullptr;
  VNView* mView = nullptr;
  VNAdvancedProperties* mSettings = nullptr;
  std::vector<int32_t> mCalendarIds;
  VNCalendar mCalendar;
  VNStyleList* mStyles = nullptr;
  uint8_t mVisibleWeekdays[7] = {1, 1, 1, 1, 1, 1, 1};  // Sunday first
  iCal::CICalendarTimezone mTimezone;
  iCal::CICalendarDateTime mRangeStart;
  iCal::CICalendarDateTime mRangeEnd;
  int32_t mUnusedDaysMode = 2;
  uint8_t mMonthPrefix = 1;
  XF::UString mName;
  PA_VarBlock mCommandResult{};
  int32_t mProcess = 0;
  RWValue mUserValue;
  PA_AreaPropertiesBlock mProperties{};
  RWRect mAreaRect;
  RWRect mViewRect;
  double mScrollLeft = 0;
  double mScrollTop = 0;
  uint8_t mVisible = 1;
  uint8_t mInitialised = 0;
  uint8_t mSelected = 0;
  char16_t* mTips = nullptr;
  DMTKCallback mCallback;
  XF::UString mCallbackName;
  CodeList mBannerDestinationCodes;
  CodeList mDayDestinationCodes;
  CodeList mEventDestinationCodes;
  CodeList mEventSourceCodes;
  int32_t mEventDepth = 1;
  PluginBlock* mCurrentBlock = nullptr;
  RWRect mEventRect;
  int32_t mEventCode = 0;
  int32_t mModifiers = 0;
  int32_t mKeyValue = 0;
  XF::UString mKeyText;
  int32_t mPendingKeys = 0;
  uint8_t mDoubleClick = 0;
  RWRect mDropHighlight;
  uint8_t mDirty = 0;
  uint8_t mClip = 0;
  // Event 17 has run the deletion callback: a nested event 17 does not run it again.
  bool mDeletionCalledBack = false;
  int32_t mBusy = 0;
};

// The registry of areas by id; made by the first area.
extern RWArrayMap<VNArea>* gVNAreas;

// Area creation: replaces the area's settings record by one read from the host's 'CALS' blob. A
// blob that does not read leaves the area without a record.
void ReplaceAdvancedProperties(const void* data, int32_t size, VNArea* area);

// Geometry of the area events: true unless all four edges differ by less than 1e-5; a rectangle
// less than 1e-5 high or wide is empty.
bool RectsDiffer(const RWRect& a, const RWRect& b);
bool RectIsEmpty(const RWRect& r);
