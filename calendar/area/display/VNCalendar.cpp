/*
 * Answers and changes a calendar's properties by four-character code. Name, description and the
 * modified and read-only states go through inherited accessors, while colour, visibility and the
 * special mark are fields of this class. A write converts a copy of the given value first and
 * stores the result after, so a text or flag that does not convert changes nothing. Codes without
 * a case here go on to PSObject.
 */
#include "area/display/VNCalendar.h"

#include <cstdlib>

#include "core/RWColor.h"

namespace {

constexpr int32_t kOid = PSCode(" oid");
constexpr int32_t kKind = PSCode("kind");
constexpr int32_t kId = PSCode("  id");
constexpr int32_t kVisible = PSCode("visi");
constexpr int32_t kColor = PSCode("bclr");
constexpr int32_t kName = PSCode("name");
constexpr int32_t kDescription = PSCode("desc");
constexpr int32_t kSpecial = PSCode("spec");
// This code and 'isro' have no row in kCalendarTable: GetProperty and SetProperty handle them, but
// a walk over the table does not meet them.
constexpr int32_t kModified = PSCode("ismo");
constexpr int32_t kReadOnly = PSCode("isro");

// GetPropertyTable hands out a bare pointer without a length, so the row with code 0 and no name
// marks the end; new rows go before it.
const PSPropertyInfo kCalendarTable[] = {
    {kOid, 0, kPSXMLNone, kPSTypeInt, "oid", nullptr, 0, 1, 2147483647, 1},
    {kKind, 0, kPSXMLNone, kPSTypeEnum, "kind", kPSKindNames, -1, 0, 0, 1},
    {kId, 0, kPSXMLAttribute, kPSTypeInt, "id", nullptr, 0, 0, 0, 0},
    {kVisible, 1, kPSXMLAttribute, kPSTypeBool, "visible", nullptr, 1, 0, 1, 0},
    {kColor, 1, kPSXMLAttribute, kPSTypeColor, "color", nullptr, 0, 0, 0, 0},
    {kName, 1, kPSXMLAttribute, kPSTypeUTF16, "name", nullptr, 0, 0, 0, 0},
    {kDescription, 1, kPSXMLAttribute, kPSTypeUTF16, "description", nullptr, 0, 0, 0, 0},
    {kSpecial, 1, kPSXMLAttribute, kPSTypeBool, "special", nullptr, 1, 0, 1, 0},
    {0, 0, kPSXMLNone, 0, nullptr, nullptr, 0, 0, 0, 0},
};

// The value as UTF-8 text (a copy of the caller's value is converted); false when it is no text.
bool AsUTF8(const RWValue& given, cdstring& out) {
  XF::UString text;
  RWValue value;
  value.Assign(given);
  if (!value.GetUString(text)) return false;
  // The copy is released with free below, so out must have taken the text by then. A null copy
  // gives an empty text and still counts as success.
  char* utf8 = text.NewUTF8Copy();
  out = utf8 != nullptr ? utf8 : "";
  std::free(utf8);
  return true;
}

// The value converted to a bool (a copy of the caller's value is converted).
bool AsBool(const RWValue& given, bool& out) {
  RWValue value;
  value.Assign(given);
  return value.GetBool(out);
}

}  // namespace

VNCalendar::VNCalendar() : PSObject(kPSKindCalendar) {}

VNCalendar::~VNCalendar() = default;

const PSPropertyInfo* VNCalendar::GetPropertyTable() const { return kCalendarTable; }

bool VNCalendar::GetProperty(int32_t code, RWValue& out, int flags) {
  switch (code) {
    // Answered from the calendar's reference; SetProperty has no case for it, so a write of '  id'
    // goes to PSObject.
    case kId: out.SetLong(GetRef()); return true;
    case kColor: out.SetTextCopy(ColorToText(mColor)); return true;
    case kDescription: out.SetTextCopy(GetDescription().c_str()); return true;
    case kName: out.SetTextCopy(GetName().c_str()); return true;
    case kModified: out.SetBool(IsModified()); return true;
    case kReadOnly: out.SetBool(IsReadOnly()); return true;
    case kSpecial: out.SetBool(mSpecial); return true;
    case kVisible: out.SetBool(mVisible); return true;
    default: return PSObject::GetProperty(code, out, flags);
  }
}

bool VNCalendar::SetProperty(int32_t code, const RWValue& value) {
  switch (code) {
    case kColor: {
      RWValue colour;
      colour.Assign(value);
      // The colour goes straight into mColor, and the conversion's own result is the answer.
      return colour.GetColor(mColor);
    }
    case kDescription:
    case kName: {
      cdstring text;
      if (!AsUTF8(value, text)) return false;
      if (code == kName) {
        SetName(text);
      } else {
        SetDescription(text);
      }
      return true;
    }
    case kModified:
    case kReadOnly:
    case kSpecial:
    case kVisible: {
      bool flag = false;
      // One conversion serves all four flags, and it comes before the first store; after it
      // exactly one of the tests below matches.
      if (!AsBool(value, flag)) return false;
      if (code == kModified) SetModified(flag);
      if (code == kReadOnly) SetReadOnly(flag);
      if (code == kSpecial) mSpecial = flag ? 1 : 0;
      if (code == kVisible) mVisible = flag ? 1 : 0;
      return true;
    }
    default: return PSObject::SetProperty(code, value);
  }
}
