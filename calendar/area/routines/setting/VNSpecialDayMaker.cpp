/*
 * Builds each special day whole, with its id, date and style, before it joins the module's list,
 * which the first append creates. The style is layered: the default special-day style gives the
 * base, then the look's values go on top.
 */
#include "area/routines/setting/VNSpecialDayMaker.h"

#include <memory>

#include "CICalendarDateTime.h"
#include "CICalendarManager.h"
#include "area/display/VNSpecialDay.h"
#include "area/object/VNStyleIds.h"
#include "area/routines/VNRoutineCall.h"
#include "area/settings/ApplyFontToStyle.h"
#include "core/PSPropertyInfo.h"
#include "core/RWStyle.h"
#include "core/VNStyleList.h"

namespace {

constexpr int16_t kStyleBitsMask = 7;  // bold, italic, underline

// The day's style takes the default special-day style as its base: a copy of it when it
// inherits itself, else the same parent with base id 9. A style left without a parent points at
// the special-day style itself.
void DeriveFromSpecialDayStyle(RWStyle& style) {
  RWStyle* special = GetDefaultStyle(kSpecialDayStyle);
  if ((special->Flags() & kStyleInherits) != 0) {
    style.CopyFrom(*special);
  } else {
    style.SetContainer(special->Container());
    style.SetParentStyle(special->ParentStyle());
    style.SetBaseId(kSpecialDayStyle);
    style.SetFlags(kStyleInherits);
  }
  if (!style.HasParent()) {
    style.SetParentStyle(special);
    style.SetFlags(kStyleInherits | kStyleParentIsStyle);
  }
}

void SetLong(RWStyle& style, const char (&code)[5], int32_t value) {
  RWValue v;
  v.SetLong(value);
  style.SetProperty(PSCode(code), v);
}

}  // namespace

VNSpecialDayLook SpecialDayLookOf(const VNRoutineCall& call) {
  return VNSpecialDayLook{call.Text(3), call.Integer(4), call.Integer(5), call.Integer(6)};
}

void ClearSpecialDays() {
  // The emptied list object stays, and later appends reuse it.
  if (gVNSpecialDays != nullptr) gVNSpecialDays->DeleteAll();
}

void AppendSpecialDay(int16_t day, int16_t month, int16_t year, const VNSpecialDayLook& look) {
  const iCal::CICalendarTimezone zone = iCal::CICalendarManager::DefaultTimezone();
  const iCal::CICalendarDateTime date(year, month, day, &zone);
  auto special = std::make_unique<VNSpecialDay>();
  // The id is the low 32 bits of the date's POSIX time, so dates 2^32 seconds apart would share
  // one.
  special->SetId(static_cast<int32_t>(static_cast<uint32_t>(date.GetPosixTime())));
  special->Date() = date;

  RWStyle& style = special->Style();
  // The base comes first, so that the values set below override it.
  DeriveFromSpecialDayStyle(style);
  if (!look.font.IsEmpty()) {
    RWValue font;
    font.SetUTF16(look.font.Data(), false);
    style.SetProperty(PSCode("fnam"), font);
  }
  // Size and style bits are written even when 0, unlike an empty font or a colour index without a
  // palette colour, which are skipped.
  SetLong(style, "size", look.size);
  // Only positive bits are masked: 9 becomes 1, while 0 and -1 pass through as given.
  SetLong(style, "styF", look.styleBits > 0 ? look.styleBits & kStyleBitsMask : look.styleBits);
  uint32_t argb = 0;
  if (PaletteColorOf(look.colorIndex, argb)) SetLong(style, "tclr", static_cast<int32_t>(argb));

  if (gVNSpecialDays == nullptr) gVNSpecialDays = new RWArray<VNSpecialDay>();
  // Until this release the unique_ptr owns the day, and would free it if an earlier step threw.
  gVNSpecialDays->Append(special.release());
}
