// VNRoutineCall: one call of a numbered calendar routine as its handler sees it: the routine
// number, the object that parameter 1 names (an area or a popup, found by the dispatcher), the
// area's settings record, and the parameters in the forms the host passes them.
//
// Parameter numbers count from 1. The dispatcher has checked that the host passed every
// parameter the routine declares (VNRoutines.def); a handler reads and writes only those.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "PluginRecords.h"
#include "area/popups/VNPopupRegistry.h"

class DMBase;
class VNAdvancedProperties;
class VNArea;

// A date parameter: day, month and year; 0, 0, 0 is the null date.
struct VNRoutineDate {
  int16_t day = 0;
  int16_t month = 0;
  int16_t year = 0;
};

class VNRoutineCall {
 public:
  VNRoutineCall(int32_t routine, PluginBlock* block) : mRoutine(routine), mBlock(block) {}

  int32_t Routine() const { return mRoutine; }
  PluginBlock* Block() const { return mBlock; }

  // The object of parameter 1: an area or a popup. Neither for routines that name no object, and
  // for routine 36 with 0 (the default styles).
  VNArea* Area() const { return mArea; }
  // The popup, as its DMBase part: its class follows from PopupKind().
  DMBase* Popup() const { return mPopup; }
  VNPopupKind PopupKind() const { return mPopupKind; }
  // The area's settings record, made with its defaults (applied to the area) when the area has
  // none; null without an area.
  VNAdvancedProperties* Settings() const;

  // Parameter forms. Integer: int16. Byte: the first byte of the parameter. Longint: int32.
  // Date: its first four bytes hold day (low half) and month, then the int16 year. Text: the
  // host's text record; a null text pointer (or a negative length) reads as empty. Variable: a
  // copy of the host's 260-byte record (a variable or an array).
  int16_t Integer(int index) const;
  uint8_t Byte(int index) const;
  int32_t Longint(int index) const;
  VNRoutineDate Date(int index) const;
  XF::UString Text(int index) const;
  PA_VarBlock Variable(int index) const;

  void SetInteger(int index, int16_t value);
  void SetLongint(int index, int32_t value);
  void SetDate(int index, const VNRoutineDate& date);
  // Replaces the host's text through the host (the text ends at its first 0 unit).
  void SetText(int index, const XF::UString& text);
  // Copies back the kind byte, the flag byte and the value of the record's kind; the host's
  // previous value is not released (the routine changed it in place or owns what it replaces).
  void SetVariable(int index, const PA_VarBlock& record);
  // The 8-byte result slot.
  void SetResult(int64_t value);

  // Set by the dispatcher as it resolves parameter 1.
  void SetArea(VNArea* area) { mArea = area; }
  void SetPopup(VNPopupKind kind, DMBase* popup) {
    mPopupKind = kind;
    mPopup = popup;
  }

 private:
  int32_t mRoutine;
  PluginBlock* mBlock;
  VNArea* mArea = nullptr;
  DMBase* mPopup = nullptr;
  VNPopupKind mPopupKind = VNPopupKind::Date;
};
