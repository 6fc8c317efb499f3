// The base composer's text boxes: a styled text laid out (RWTFPrintText::Layout) and drawn
// (RWTFPrintText::Draw) in a box, either for one call or kept in the caller's cache cell.
#include "core/RWPageComposer.h"
#include "core/RWStyle.h"
#include "core/RWTFPrintText.h"

void RWPageComposer::DrawTextBox(const char16_t* text, RWStyle* style, const RWRect& box, bool wrap, bool markup,
                                 bool stopBeforePartialLine, int ellipsisMode, RWTFPrintText** cache) {
  const uint32_t back = style ? style->GetBackColor() : 0x00FFFFFFu;
  // A box with its right before its left or its bottom above its top has no inside to fill: as a
  // rectangle of negative width or height it would cover the strip beside it.
  const bool inside = box.right > box.left && box.bottom > box.top;
  if ((back >> 24) != 0 && inside) DrawRect(box, 0, false, back, true, back, 0, 0);
  // A cached text is drawn as it was laid out; the text argument is not read then.
  const char16_t* tested = (cache && *cache) ? (*cache)->Text() : text;
  if (tested == nullptr || tested[0] == 0) return;
  if (cache == nullptr) {
    RWTFPrintText laidOut(style);
    RWRect layoutBox = box;
    laidOut.Layout(this, text, layoutBox, wrap, markup);
    RWRect drawBox = box;
    laidOut.Draw(this, drawBox, stopBeforePartialLine, true, ellipsisMode);
    return;
  }
  if (*cache == nullptr) {
    *cache = new RWTFPrintText(style);
    RWRect layoutBox = box;
    (*cache)->Layout(this, text, layoutBox, wrap, markup);
  }
  RWRect drawBox = box;
  (*cache)->Draw(this, drawBox, stopBeforePartialLine, true, ellipsisMode);
}

double RWPageComposer::MeasureTextBox(const char16_t* text, RWStyle* style, RWRect& box, bool wrap, bool markup,
                                      bool /*stopBeforePartialLine*/, RWTFPrintText** cache) {
  if (text == nullptr || text[0] == 0) {
    box.bottom = box.top;
    box.right = box.left;
    return 0;
  }
  if (cache == nullptr) {
    RWTFPrintText laidOut(style);
    laidOut.Layout(this, text, box, wrap, markup);
  } else if (*cache == nullptr) {
    *cache = new RWTFPrintText(style);
    (*cache)->Layout(this, text, box, wrap, markup);
  } else {
    (*cache)->Draw(this, box, false, false, 0);
  }
  return box.right - box.left;
}
