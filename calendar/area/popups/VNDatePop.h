// VNDatePop: the date popup (routine 8). It shows a calendar picture; a click opens a month on
// the host form "DatePopup" (narrow) or "DatePopupWin" (wide, with the colour flag) with eight
// configurable colours and the locale's day and month names, and an accepted choice becomes the
// popup's date. Routines 9 to 11 set and read the date and the options.
#pragma once

#include <cstdint>

#include "area/popups/VNDatePopColors.h"
#include "area/popups/VNPopup.h"

class VNDatePop : public VNPopup {
 public:
  // The date is the host's current date (command 33), or the null date when it answers none.
  VNDatePop();

  // Routine 8: the date popups' area procedure.
  static void HandleAreaEvent(PluginBlock* block);
  static VNDatePop* Find(int32_t reference);

  // 'caco' the colour list text, 'data' the packed date; see VNPopup for the others.
  bool GetProperty(int32_t code, RWValue& out, int flags) override;
  bool SetProperty(int32_t code, const RWValue& value) override;

  int16_t Mode() const { return mMode; }
  bool DoubleClick() const { return mDoubleClick != 0; }
  bool ColorFlag() const { return mColorFlag != 0; }
  const uint32_t* Colors() const { return mColors; }
  int16_t Day() const { return mDay; }
  int16_t Month() const { return mMonth; }
  int16_t Year() const { return mYear; }

  // Routine 11's options (the colours are set through 'caco').
  void SetOptions(int16_t mode, bool doubleClick, bool colorFlag);
  void SetDate(int16_t day, int16_t month, int16_t year);

 protected:
  // Today's date, from host command 33.
  void TakeHostValues() override;
  bool DrawsItself() const override { return mMode != 1; }
  void Draw(RWWinGDIPlusPageComposer& composer) override;
  void Click(PluginBlock* block, int16_t vertical, int16_t horizontal) override;

 private:
  int16_t mMode = 2;  // 1: not drawn; 0: framed generic picture; others: the date picture
  uint8_t mDoubleClick = 0;
  int16_t mDay = 0;
  int16_t mMonth = 0;
  int16_t mYear = 0;
  uint8_t mColorFlag = 1;
  VNDatePopColors mColors;
};
