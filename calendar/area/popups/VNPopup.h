// VNPopup: what the four popup areas share (colour, date, time and picture popups). A popup is a
// small plug-in area of a host form that shows a swatch or a picture; a click opens a modal
// dialog on a host form next to it, and an accepted dialog stores the chosen value and asks the
// host to run the area's object method. The host drives each kind through its own routine (12
// colour, 8 date, 19 time, 15 picture) with plug-in area events; HandlePopupAreaEvent is that
// routine's area procedure.
//
// A popup joins the registry of its kind when it is made (its reference, a negative serial, is
// what the host keeps) and leaves it when it is destroyed. Events and routines hold their popup
// (DMBase.h): event 17 that arrives while another event or routine of the same popup runs (a
// dialog is open during a click) takes the popup out of its registry and the host's reference at
// once; the popup is destroyed when the last of them returns, and the click that opened the
// dialog then neither redraws it nor runs its method.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "PluginRecords.h"
#include "area/module/DMBase.h"
#include "area/popups/VNPopupRegistry.h"
#include "core/PSObject.h"
#include "core/RWRect.h"

class RWWinGDIPlusPageComposer;

// A point of the screen in doubles (where a popup's dialog opens).
struct VNPopupPoint {
  double x = 0;
  double y = 0;
};

class VNPopup : public DMBase, public PSObject {
 public:
  ~VNPopup() override;

  VNPopupKind PopupKind() const { return mPopupKind; }
  // The reference the host keeps for the popup; 0 once it has left its registry.
  int32_t Reference() const;

  // The descriptors of the kind: ' oid' and 'kind' (not public), 'visi' "visible", 'lock'
  // "disabled", then for colours 'tclr' "color" and 'data' "colorIndex" (-8 to 256), for dates and
  // pictures 'data' "date", for times 'data' "time".
  const PSPropertyInfo* GetPropertyTable() const override;
  // 'lock', 'visi' and 'name'; 'kind' answers the popup kind's name; other codes go to PSObject.
  bool GetProperty(int32_t code, RWValue& out, int flags) override;
  bool SetProperty(int32_t code, const RWValue& value) override;

  const XF::UString& Name() const { return mName; }
  const PA_AreaPropertiesBlock& Properties() const { return mProperties; }
  const RWRect& Rect() const { return mRect; }
  bool IsVisible() const { return mVisible != 0; }
  bool IsDrawn() const { return mDrawn != 0; }
  bool IsRedrawPending() const { return mRedrawPending != 0; }
  // Not locked by 'lock' and no dialog of the popup running.
  bool IsUnlocked() const { return mUnlocked != 0 && mDialogOpen == 0; }

  // The click test of events 1 and 18: drawn, visible and unlocked, and the point (vertical,
  // horizontal) inside the rectangle, edges included.
  bool AcceptsClickAt(double vertical, double horizontal) const;

 protected:
  VNPopup(int32_t objectKind, VNPopupKind popupKind);

  // What the popup asks the host for once it is made and held (the date popup's today, the time
  // popup's time now): a host call may delete the popup before it returns.
  virtual void TakeHostValues() {}
  void LeaveRegistry() override;

  // The update drawing in the popup's rectangle. False when the popup does not draw itself (a
  // date or time popup in mode 1): the update is then answered with 112.
  virtual bool DrawsItself() const { return true; }
  virtual void Draw(RWWinGDIPlusPageComposer& composer) = 0;
  // A click that passed the click test, at (vertical, horizontal) of the event.
  virtual void Click(PluginBlock* block, int16_t vertical, int16_t horizontal) = 0;

  // Locks the popup for the length of its dialog. Kept apart from 'lock': host code may lock or
  // unlock the popup while the dialog runs, and what it set holds once the dialog is over.
  class DialogLock {
   public:
    explicit DialogLock(VNPopup& popup) : mPopup(popup) { mPopup.mDialogOpen = 1; }
    DialogLock(const DialogLock&) = delete;
    DialogLock& operator=(const DialogLock&) = delete;
    ~DialogLock() { mPopup.mDialogOpen = 0; }

   private:
    VNPopup& mPopup;
  };

  // After an accepted dialog: InvalidatePopupArea on hosts before 5120, else PA_RedrawArea.
  // Nothing for a popup deleted while the dialog ran.
  void RedrawAfterDialog(PluginBlock* block);
  // PA_CallPluginAreaMethod, unless the popup was deleted while its dialog ran.
  void CallObjectMethod(PluginBlock* block);

  XF::UString mName;
  PA_AreaPropertiesBlock mProperties{};
  RWRect mRect;
  uint8_t mVisible = 1;
  uint8_t mDrawn = 0;
  uint8_t mRedrawPending = 1;
  uint8_t mUnlocked = 1;  // 'lock' negated
  uint8_t mDialogOpen = 0;

 private:
  friend struct VNPopupEvents;

  VNPopupKind mPopupKind;
};

// What the area procedure needs of a popup kind.
struct VNPopupClass {
  VNPopupKind kind;
  // A new popup of the kind (it joins its registry).
  VNPopup* (*create)();
  // Event 26: the popup as the form editor shows it, in the area rectangle.
  void (*drawDesign)(RWWinGDIPlusPageComposer& composer, const RWRect& rect);
};

// The area procedure of a popup kind: every area event the host sends to routine 8, 12, 15 or
// 19. Throws the int32 3 for an event whose area reference names no popup of the kind.
void HandlePopupAreaEvent(const VNPopupClass& kind, PluginBlock* block);

// The popup of the kind that holds the reference; null for none (also for an object of another
// class in the registry).
VNPopup* FindPopupObject(VNPopupKind kind, int32_t reference);
// The popup behind a registry entry; null when the entry is no popup.
VNPopup* AsPopup(DMBase* object);

// Where a popup's dialog opens for the point (horizontal, vertical) of the popup's window: the
// point mapped into the window's parent, moved down by the window's frame height less its frame
// width (the title bar, for a frame of even borders).
VNPopupPoint PopupDialogOrigin(const VNPopup& popup, int16_t horizontal, int16_t vertical);
// Asks the popup's window to draw the popup's rectangle again (each edge rounded to the nearest
// integer, halves toward zero; background not erased).
void InvalidatePopupArea(const VNPopup& popup);

// Shared drawing: the frame (opaque black, pen 1, filled white), and a picture of the Resources
// folder centred in a rectangle when it is a picture.
void DrawPopupFrame(RWWinGDIPlusPageComposer& composer, const RWRect& rect);
void DrawPopupPicture(RWWinGDIPlusPageComposer& composer, const char* name, const RWRect& rect);
// Whether a picture value from the picture functions holds a picture that can be drawn.
bool IsDrawablePicture(const RWValue& value);
