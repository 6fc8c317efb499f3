// VNColorPop: the colour popup (routine 12). It shows its colour as a swatch; a click opens the
// palette dialog on the host form "ColorPalette", and an accepted choice becomes the popup's
// colour index and the palette colour of that index. Routines 13 and 14 set and read the index.
#pragma once

#include <cstdint>

#include "area/popups/VNPopup.h"

class VNColorPop : public VNPopup {
 public:
  VNColorPop();

  // Routine 12: the colour popups' area procedure.
  static void HandleAreaEvent(PluginBlock* block);
  // The colour popup with that reference; null for none.
  static VNColorPop* Find(int32_t reference);

  // 'data' the colour index (-8 to 256), 'tclr' the colour as text; see VNPopup for the others.
  bool GetProperty(int32_t code, RWValue& out, int flags) override;
  bool SetProperty(int32_t code, const RWValue& value) override;

  // Index := index; colour := 1 (no colour), then the index's palette colour when the index lies
  // in -8 to 256 (index 0 has none).
  void SetColorIndex(int16_t index);

  int16_t ColorIndex() const { return mColorIndex; }
  uint32_t Color() const { return mColor; }

 protected:
  void Draw(RWWinGDIPlusPageComposer& composer) override;
  void Click(PluginBlock* block, int16_t vertical, int16_t horizontal) override;

 private:
  int16_t mColorIndex = 0;  // -1000 when the colour is not in the palette
  uint32_t mColor = 1;      // ARGB; 1 (fully transparent) is no colour
};

// The colour a host colour index stands for in a popup: 1 unless the index lies in -8 to 256 and
// has a palette colour.
uint32_t PopupColorOfIndex(int32_t index);

// The palette dialog at the origin: the colour and its index in, the choice out when accepted
// (the colour then follows the index). True when the dialog was accepted.
bool RunColorPaletteDialog(uint32_t* color, int16_t* index, const VNPopupPoint& origin);
