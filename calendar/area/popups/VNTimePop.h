// VNTimePop: the time popup (routine 19). It shows a clock picture; a click opens the host form
// "TimePopup" with the popup's time and the locale's AM and PM designators, and an accepted
// choice becomes the popup's time (seconds since midnight). Routines 20 to 22 move the time from
// and into host time variables and set the options.
#pragma once

#include <cstdint>

#include "area/popups/VNPopup.h"

class VNTimePop : public VNPopup {
 public:
  // The time is the host's current time (command 178), or 0 when it answers no time.
  VNTimePop();

  // Routine 19: the time popups' area procedure.
  static void HandleAreaEvent(PluginBlock* block);
  static VNTimePop* Find(int32_t reference);

  // 'data' the time in seconds; see VNPopup for the others.
  bool GetProperty(int32_t code, RWValue& out, int flags) override;
  bool SetProperty(int32_t code, const RWValue& value) override;

  int16_t Mode() const { return mMode; }
  bool DoubleClick() const { return mDoubleClick != 0; }
  int32_t Time() const { return mTime; }

  void SetOptions(int16_t mode, bool doubleClick);
  void SetTime(int32_t seconds) { mTime = seconds; }

 protected:
  // The time now, from host command 178.
  void TakeHostValues() override;
  bool DrawsItself() const override { return mMode != 1; }
  void Draw(RWWinGDIPlusPageComposer& composer) override;
  void Click(PluginBlock* block, int16_t vertical, int16_t horizontal) override;

 private:
  int16_t mMode = 2;  // 1: not drawn; 0: framed generic picture; others: the time picture
  uint8_t mDoubleClick = 0;
  int32_t mTime = 0;
};
