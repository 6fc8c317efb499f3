// Drag codes: the texts that decide whether an area takes a drop. A source lists its event
// source codes, a target its day, event and banner destination codes; a drop is taken on the
// kind of place whose list holds a code of the source's.
#pragma once

#include <cstdint>
#include <vector>

#include "Framework/UString.h"
#include "core/RWArray.h"

// The code that stands for a drag carrying no codes at all.
inline constexpr char16_t kExternalDragCode[] = u"_external";

// Equal as the user's default locale compares them, without flags (so case counts); an empty
// code equals only an empty code.
bool DragCodesEqual(const XF::UString& a, const XF::UString& b);
// Whether any code of the source equals any code of the destination list.
bool AnyDragCodeMatches(const std::vector<XF::UString>& source, const RWArray<XF::UString>& destination);
// The codes of a text joined by "|", read from length units that may hold no terminating 0: the
// text ends at its first 0 unit. Two bars in a row give an empty code between them, a bar at the
// end adds none, and an empty text gives no codes.
std::vector<XF::UString> SplitDragCodes(const char16_t* text, int32_t length);
