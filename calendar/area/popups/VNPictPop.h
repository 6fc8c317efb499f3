// VNPictPop: the picture popup (routine 15). It shows one picture out of a host array of picture
// numbers (integer or longint array, named by routine 16); a click opens the host form
// "PicturePopup" over the popup with every picture of the array, and an accepted choice becomes
// the popup's current element. Routines 16 to 18 set the array and read and set the element.
#pragma once

#include <cstdint>

#include "PluginRecords.h"
#include "area/popups/VNPopup.h"

class VNPictPop : public VNPopup {
 public:
  VNPictPop();
  ~VNPictPop() override;

  // Routine 15: the picture popups' area procedure.
  static void HandleAreaEvent(PluginBlock* block);
  static VNPictPop* Find(int32_t reference);

  // 'data' the current element (from 1); see VNPopup for the others.
  bool GetProperty(int32_t code, RWValue& out, int flags) override;
  bool SetProperty(int32_t code, const RWValue& value) override;

  // Routine 16: the array's name, the form's column count (0 outside 0 to 256) and icon size.
  void SetArray(const XF::UString& name, int16_t columns, int16_t iconSize);
  void SetCurrent(int32_t current) { mCurrent = current; }

  const XF::UString& ArrayName() const { return mArrayName; }
  int32_t Current() const { return mCurrent; }
  int16_t IconSize() const { return mIconSize; }
  int16_t Columns() const { return mColumns; }

  // The record the array's name gave last (kind 5 before the first look-up).
  const PA_VarBlock& Array() const { return mArray; }
  // The elements of the kept record that its handle holds (HeldElementCount: the record's count
  // is only the host's claim), 0 for no array.
  int32_t HeldCount() const { return mHeld; }
  // HeldCount when the kept record is an integer or longint array, else -1.
  int32_t UsableCount() const;
  // The picture number of an element of the kept record (0 for none, and for an element past
  // those its handle holds).
  int32_t PictureNumber(int32_t element) const;

 protected:
  void Draw(RWWinGDIPlusPageComposer& composer) override;
  void Click(PluginBlock* block, int16_t vertical, int16_t horizontal) override;

 private:
  // Looks the array's name up again; the answer replaces the kept record.
  void LookUpArray();

  XF::UString mArrayName;
  PA_VarBlock mArray;  // the host's copy, released when replaced
  int32_t mHeld = 0;   // HeldElementCount of mArray, counted before it was kept
  int32_t mCurrent = 1;
  int16_t mIconSize = 32;
  int16_t mColumns = 0;
};
