// iCal::CICalendarVEvent: STATUS, the property codes and the event's own style.
#include "CICalendarVEvent.h"

#include <cstdlib>

#include "Framework/UString.h"
#include "core/RWStyle.h"
#include "core/VNStyleList.h"

namespace iCal {

namespace {

constexpr int32_t kOid = PSCode(" oid");
constexpr int32_t kKind = PSCode("kind");
constexpr int32_t kId = PSCode("  id");
constexpr int32_t kTitle = PSCode("titl");
constexpr int32_t kLocation = PSCode("loca");
constexpr int32_t kDescription = PSCode("desc");
constexpr int32_t kStatus = PSCode("stat");
constexpr int32_t kStyleClear = PSCode("sclr");

// Default styles the event's own style inherits from.
constexpr int32_t kEventTextStyle = 7;
constexpr int32_t kBannerStyle = 8;

const PSPropertyInfo kEventTable[] = {
    {kOid, 0, kPSXMLNone, kPSTypeInt, "oid", nullptr, 0, 1, 2147483647, 1},
    {kKind, 0, kPSXMLNone, kPSTypeEnum, "kind", kPSKindNames, -1, 0, 0, 1},
    {kId, 1, kPSXMLAttribute, kPSTypeInt, "id", nullptr, 0, 0, 0, 0},
    {0, 0, kPSXMLNone, 0, nullptr, nullptr, 0, 0, 0, 0},
};

// The codes the event passes to its own style.
bool IsStyleCode(int32_t code) {
  static const int32_t kCodes[] = {
      PSCode("fnam"), PSCode("size"), PSCode("styB"), PSCode("styI"), PSCode("styU"), PSCode("styS"),
      PSCode("styF"), PSCode("tclr"), PSCode("bclr"), PSCode("halg"), PSCode("valg"), PSCode("wrap"),
      PSCode("rotd"), PSCode("basl"), PSCode("hors"), PSCode("lisp"), PSCode("flgs")};
  for (int32_t c : kCodes) {
    if (c == code) return true;
  }
  return false;
}

const char* StatusWord(int32_t status) {
  switch (status) {
    case CICalendarVEvent::eStatus_Confirmed: return "CONFIRMED";
    case CICalendarVEvent::eStatus_Tentative: return "TENTATIVE";
    case CICalendarVEvent::eStatus_Cancelled: return "CANCELLED";
    default: return nullptr;
  }
}

// The UTF-8 form of a value read as UTF-16 text; false when the value is no text. A null or
// empty text gives the empty string.
bool ValueAsUTF8(const RWValue& given, cdstring& out) {
  RWValue value;
  value.Assign(given);  // converting in place must leave the caller's value as it was
  if (!value.ConvertTo(kRWUTF16)) return false;
  XF::UString text;
  text.SetUTF16(value.UTF16(), -1);
  char* utf8 = text.NewUTF8Copy();
  out = utf8 != nullptr ? utf8 : "";
  std::free(utf8);
  return true;
}

}  // namespace

CICalendarVEvent::CICalendarVEvent(int32_t calendarRef, int32_t serial)
    : CICalendarComponentRecur(calendarRef, serial), PSObject(kPSKindEvent) {}

CICalendarVEvent::CICalendarVEvent(const CICalendarVEvent& other)
    : CICalendarComponentRecur(other),
      PSObject(kPSKindEvent),
      mStatus(other.mStatus),
      mHostRow(other.mHostRow),
      mStyle(other.mStyle != nullptr ? new RWStyle(other.mStyle->Container(), *other.mStyle) : nullptr) {}

CICalendarVEvent::~CICalendarVEvent() { delete mStyle; }

bool CICalendarVEvent::AddComponent(CICalendarComponent* child) {
  if (child->GetType() != eVALARM) return false;
  Embed(child);
  return true;
}

void CICalendarVEvent::Finalise() {
  CICalendarComponentRecur::Finalise();
  cdstring text;
  if (!LoadValue("STATUS", text)) return;
  for (int32_t status : {eStatus_Tentative, eStatus_Confirmed, eStatus_Cancelled}) {
    if (text == StatusWord(status)) mStatus = status;
  }
}

void CICalendarVEvent::SetStatus(int32_t status) {
  if (status == mStatus) return;
  mStatus = status;
  RemoveProperties("STATUS");
  if (const char* word = StatusWord(status)) AddProperty(CICalendarProperty("STATUS", cdstring(word)));
}

const PSPropertyInfo* CICalendarVEvent::GetPropertyTable() const { return kEventTable; }

bool CICalendarVEvent::GetProperty(int32_t code, RWValue& out, int flags) {
  if (code == kTitle) {
    out.SetText(mSummary.c_str(), false);
    return true;
  }
  if (code == kLocation || code == kDescription) {
    out.SetTextCopy((code == kLocation ? GetLocation() : GetDescription()).c_str());
    return true;
  }
  if (code == kStatus) {
    out.SetLong(mStatus);
    return true;
  }
  if (IsStyleCode(code)) return mStyle != nullptr && mStyle->GetProperty(code, out, flags);
  return PSObject::GetProperty(code, out, flags);
}

bool CICalendarVEvent::SetProperty(int32_t code, const RWValue& value) {
  if (code == kTitle || code == kLocation || code == kDescription) {
    cdstring text;
    if (!ValueAsUTF8(value, text)) return false;
    // Only the text named changes: written back from its loaded text, the other one would lose
    // its parameters (language, alternative text), its line ends, or a value that is not text.
    if (code == kTitle) {
      SetSummary(text);
    } else if (code == kLocation) {
      SetLocation(text);
    } else {
      SetDescription(text);
    }
    return true;
  }
  if (code == kStatus) {
    RWValue number;
    number.Assign(value);
    if (!number.ConvertTo(kRWLong) || number.Long() < eStatus_None || number.Long() > eStatus_Cancelled) {
      return false;
    }
    SetStatus(number.Long());
    return true;
  }
  if (code == kStyleClear) {
    delete mStyle;
    mStyle = nullptr;
    return true;
  }
  if (IsStyleCode(code)) {
    if (mStyle == nullptr) mStyle = NewEventStyle();
    return mStyle->SetProperty(code, value);
  }
  return PSObject::SetProperty(code, value);
}

RWStyle* CICalendarVEvent::NewEventStyle() const {
  auto* style = new RWStyle(nullptr, nullptr);
  RWStyle* base = GetDefaultStyle(GetStart().IsDateOnly() ? kBannerStyle : kEventTextStyle);
  if (!(base->Flags() & kStyleInherits)) {
    // Inherit every setting from the default style through the list that holds it.
    style->SetContainer(base->Container());
    style->SetBaseId(base->Id());
    style->SetFlags(kStyleInherits);
  } else {
    style->CopyFrom(*base);
  }
  if (!style->HasParent()) {
    style->SetParentStyle(base);
    style->SetFlags(kStyleInherits | kStyleParentIsStyle);
  }
  return style;
}

}  // namespace iCal
