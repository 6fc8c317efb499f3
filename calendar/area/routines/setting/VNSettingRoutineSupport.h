// What the area setting routines share: flagging an area for its next drawing, copying text
// parameters into settings fields, refilling a drag-code list from text parameters, and setting
// a style's background colour.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Framework/UString.h"
#include "area/object/VNArea.h"

class RWStyle;
class VNRoutineCall;

// To mark an area: its dirty flag, so that the next update draws it, and its view's rebuild flag.
void MarkArea(VNArea& area);
// A mark that also lays the view's columns out again.
void MarkAreaForRelayout(VNArea& area);
// Marks every registered area: for what all areas show, as the special days.
void MarkEveryArea();

// Copies text parameters first, first + 1, ... into the fields, in order (a missing text is empty).
void CopyTexts(const VNRoutineCall& call, int first, std::initializer_list<XF::UString*> fields);

// Empties the list, then appends each non-empty text of parameters first to first + count - 1.
void RefillCodeList(VNArea::CodeList& list, const VNRoutineCall& call, int first, int count);

// 'bclr' of the style (nothing without one) as an ARGB long.
void SetStyleBackground(RWStyle* style, uint32_t argb);
