// RWStyle: the property table, the inheritance walk, and property access.
#include "core/RWStyle.h"

#include <cstdlib>
#include <vector>

#include "core/RWColor.h"
#include "core/SharedFunctions.h"
#include "win32/kernel32_text.h"
#include "portable/WideText.h"

namespace {

// The place of a name in its list is the number stored in the style. SetProperty checks against
// the last places, 5 and 3, so a name added here needs that limit raised as well.
const char* const kHAlignNames[] = {"default", "left", "center", "right", "justify", "fulljustify",
                                    nullptr};
const char* const kVAlignNames[] = {"default", "top", "center", "bottom", nullptr};

// These codes tie the table rows to the switches in BitOf, QDBitOf, GetProperty and SetProperty.
// Shorter ones are padded with blanks to four characters.
constexpr int32_t kOid = PSCode(" oid");
constexpr int32_t kKind = PSCode("kind");
constexpr int32_t kId = PSCode("  id");
constexpr int32_t kBaseId = PSCode("baid");
constexpr int32_t kName = PSCode("name");
constexpr int32_t kFont = PSCode("fnam");
constexpr int32_t kSize = PSCode("size");
constexpr int32_t kQDStyle = PSCode("styF");
constexpr int32_t kBold = PSCode("styB");
constexpr int32_t kItalic = PSCode("styI");
constexpr int32_t kUnderline = PSCode("styU");
constexpr int32_t kStrike = PSCode("styS");
constexpr int32_t kWrap = PSCode("wrap");
constexpr int32_t kHAlign = PSCode("halg");
constexpr int32_t kVAlign = PSCode("valg");
constexpr int32_t kTextColor = PSCode("tclr");
constexpr int32_t kBackColor = PSCode("bclr");
constexpr int32_t kRotation = PSCode("rotd");
constexpr int32_t kBaseLine = PSCode("basl");
constexpr int32_t kHScale = PSCode("hors");
constexpr int32_t kLineSpacing = PSCode("lisp");
constexpr int32_t kFlags = PSCode("flgs");

// A code may have several rows: kHAlign is listed once as a number and twice by name, under
// "justification" and "halign". The limits in the real rows (size 4 to 128, rotation -360 to 360)
// are repeated in SetProperty, so change both together. The row with a null name closes the table.
const PSPropertyInfo kStyleTable[] = {
    {kOid, 0, kPSXMLNone, kPSTypeInt, "oid", nullptr, 0, 1, 2147483647, 1},
    {kKind, 0, kPSXMLNone, kPSTypeEnum, "kind", kPSKindNames, -1, 0, 0, 0},
    {kId, 1, kPSXMLAttribute, kPSTypeInt, "id", nullptr, -1, 0, 2147483647, 0},
    {kBaseId, 1, kPSXMLAttribute, kPSTypeInt, "baseId", nullptr, -1, 0, 2147483647, 0},
    {kName, 1, kPSXMLAttribute, kPSTypeUTF16, "name", nullptr, 0, 0, 0, 0},
    {kFont, 1, kPSXMLAttribute, kPSTypeUTF16, "font", nullptr, 0, 0, 0, 0},
    {kSize, 1, kPSXMLAttribute, kPSTypeReal, "size", nullptr, 0, 4, 128, 0},
    {kQDStyle, 1, kPSXMLAttribute, kPSTypeInt, "qdStyle", nullptr, 0, 0, 15, 0},
    {kBold, 1, kPSXMLAttribute, kPSTypeBool, "bold", nullptr, 0, 0, 1, 1},
    {kItalic, 1, kPSXMLAttribute, kPSTypeBool, "italic", nullptr, 0, 0, 1, 1},
    {kUnderline, 1, kPSXMLAttribute, kPSTypeBool, "underline", nullptr, 0, 0, 1, 1},
    {kStrike, 1, kPSXMLAttribute, kPSTypeBool, "strikethrough", nullptr, 0, 0, 1, 1},
    {kWrap, 1, kPSXMLAttribute, kPSTypeBool, "wrap", nullptr, 0, 0, 1, 0},
    {kHAlign, 1, kPSXMLAttribute, kPSTypeInt, "halign", nullptr, 0, 0, 5, 0},
    {kHAlign, 1, kPSXMLAttribute, kPSTypeEnum, "justification", kHAlignNames, 0, 0, 0, 1},
    {kHAlign, 1, kPSXMLAttribute, kPSTypeEnum, "halign", kHAlignNames, 0, 0, 0, 1},
    {kVAlign, 1, kPSXMLAttribute, kPSTypeInt, "valign", nullptr, 0, 0, 3, 0},
    {kVAlign, 1, kPSXMLAttribute, kPSTypeEnum, "valign", kVAlignNames, 0, 0, 0, 1},
    {kTextColor, 1, kPSXMLAttribute, kPSTypeColor, "textColor", nullptr, 0, 0, 0, 0},
    {kBackColor, 1, kPSXMLAttribute, kPSTypeColor, "backColor", nullptr, 0, 0, 0, 0},
    {kRotation, 1, kPSXMLAttribute, kPSTypeReal, "rotation", nullptr, 0, -360, 360, 0},
    {kBaseLine, 1, kPSXMLAttribute, kPSTypeReal, "baseLineShift", nullptr, 0, -100, 256, 0},
    {kHScale, 1, kPSXMLAttribute, kPSTypeReal, "hScale", nullptr, 1, 0.1, 100, 0},
    {kLineSpacing, 1, kPSXMLAttribute, kPSTypeReal, "lineSpacing", nullptr, 1, 0.5, 10, 0},
    {kFlags, 1, kPSXMLAttribute, kPSTypeInt, "features", nullptr, 0, 0, 4294967295.0, 0},
    {0, 0, kPSXMLNone, 0, nullptr, nullptr, 0, 0, 0, 0},
};

// The set-here bit of a style code; 0 for codes without inheritance.
int32_t BitOf(int32_t code) {
  // The qdStyle word and its four switches share one bit, so a style inherits them together or not
  // at all: it cannot take bold from its base and hold its own italic. Ids, name and flags get 0
  // and are never looked up in a base.
  switch (code) {
    case kFont: return kStyleFontSet;
    case kSize: return kStyleSizeSet;
    case kQDStyle:
    case kBold:
    case kItalic:
    case kUnderline:
    case kStrike: return kStyleQDStyleSet;
    case kTextColor: return kStyleTextColorSet;
    case kBackColor: return kStyleBackColorSet;
    case kHAlign: return kStyleHAlignSet;
    case kVAlign: return kStyleVAlignSet;
    case kWrap: return kStyleWrapSet;
    case kRotation: return kStyleRotationSet;
    case kBaseLine: return kStyleBaseLineShiftSet;
    case kHScale: return kStyleHScaleSet;
    case kLineSpacing: return kStyleLineSpacingSet;
    default: return 0;
  }
}

// The qdStyle bit of the four bool codes.
int32_t QDBitOf(int32_t code) {
  // The whole-word code kQDStyle gets 0 here, which is why SetProperty treats it apart from the
  // single switches.
  switch (code) {
    case kBold: return kQDBold;
    case kItalic: return kQDItalic;
    case kUnderline: return kQDUnderline;
    case kStrike: return kQDStrikethrough;
    default: return 0;
  }
}

// A null name is passed with length 0, so it compares as an empty text; case is ignored.
bool SameFont(const char16_t* a, const char16_t* b) {
  return XF::CompareUTF16(a, a ? -1 : 0, b, b ? -1 : 0, XF::kCompareIgnoreCase) == 0;
}

}  // namespace

// With a null element the style ends up with the defaults of Reset and the font Segoe UI, which
// NewResolvedCopy relies on for its blank start.
RWStyle::RWStyle(RWStyleContainer* parent, const TiXmlElement* element)
    : PSObject(kPSKindStyle), mContainer(parent) {
  RWStyle::LoadXML(element, nullptr);
}

RWStyle::RWStyle(RWStyleContainer* parent, const RWStyle& other)
    : PSObject(kPSKindStyle), mContainer(parent) {
  CopyFrom(other);
  // CopyFrom has just taken over the other style's container, so the requested parent must be set
  // after it.
  mContainer = parent;
}

// Only the two strings belong to the style; the container and the parent style are merely pointed
// to.
RWStyle::~RWStyle() {
  std::free(mName);
  std::free(mFont);
}

// Copies the fields and flags as they stand, without resolving anything: a copy of an inheriting
// style goes on inheriting, through the same container or parent style. NewResolvedCopy is the one
// that fixes the values.
void RWStyle::CopyFrom(const RWStyle& other) {
  if (&other == this) return;
  mContainer = other.mContainer;
  mParentStyle = other.mParentStyle;
  mId = other.mId;
  mBaseId = other.mBaseId;
  mFlags = other.mFlags;
  AssignUTF16Copy(&mName, other.mName);
  AssignUTF16Copy(&mFont, other.mFont);
  mSize = other.mSize;
  mQDStyle = other.mQDStyle;
  mTextColor = other.mTextColor;
  mBackColor = other.mBackColor;
  mHAlign = other.mHAlign;
  mVAlign = other.mVAlign;
  mWrap = other.mWrap;
  mRotation = other.mRotation;
  mBaseLineShift = other.mBaseLineShift;
  mHScale = other.mHScale;
  mLineSpacing = other.mLineSpacing;
}

// Clearing the flags also switches inheritance off, so the getters then answer these fields
// directly. The values match the fallbacks in the getters (size 9, opaque black text, fully
// transparent white behind it) and should be changed together with them. The container and parent
// style links are left alone.
void RWStyle::Reset() {
  mBaseId = -1;
  mId = 0;
  mFlags = 0;
  AssignUTF16Copy(&mName, nullptr);
  AssignUTF16Copy(&mFont, nullptr);
  mSize = 9;
  mQDStyle = 0;
  mTextColor = 0xFF000000u;
  mBackColor = 0x00FFFFFFu;
  mHAlign = 0;
  mVAlign = 0;
  mWrap = 0;
  mRotation = 0;
  mBaseLineShift = 0;
  mHScale = 1;
  mLineSpacing = 1;
}

void RWStyle::LoadXML(const TiXmlElement* element, const PSPropertyInfo* table) {
  // Reset comes first so that an attribute the element lacks gets its default and not a value from
  // an earlier load.
  Reset();
  if (element != nullptr) PSObject::LoadXML(element, table);
  // The font is filled in without raising kStyleFontSet. An inheriting style that names no font
  // therefore still takes its base's, and this one stays unused in mFont.
  if (mFont == nullptr || mFont[0] == 0) AssignUTF16Copy(&mFont, u"Segoe UI");
}

const PSPropertyInfo* RWStyle::GetPropertyTable() const { return kStyleTable; }

// Tests only that the link chosen by kStyleParentIsStyle is there. With a container that does not
// say whether mBaseId names a style in it; Base does that lookup.
bool RWStyle::HasParent() const {
  return (mFlags & kStyleParentIsStyle) ? mParentStyle != nullptr : mContainer != nullptr;
}

// The base is looked up by id at each call and not remembered, so a changed mBaseId takes effect
// at once.
RWStyle* RWStyle::Base() const {
  if (mFlags & kStyleParentIsStyle) return mParentStyle;
  return mContainer ? mContainer->FindStyle(mBaseId) : nullptr;
}

// Walks from start towards the bases and answers the first style that has the bit set or does not
// inherit at all; its field is the one in force. If A inherits without a size of its own and its
// base B has kStyleSizeSet, A's size is B's. Null means that the chain ended or looped, and the
// getters then use their fallback.
const RWStyle* RWStyle::Holder(const RWStyle* start, int32_t bit) {
  // Styles already passed, to stop at the first repeat when a base chain loops. Chains are
  // short: the first few are kept without allocating.
  const RWStyle* firstSeen[8];
  size_t firstCount = 0;
  std::vector<const RWStyle*> moreSeen;
  for (const RWStyle* s = start; s != nullptr; s = s->Base()) {
    if (!(s->mFlags & kStyleInherits) || (s->mFlags & bit)) return s;
    // With A based on B and B on A, the third step meets A again and the walk ends with null;
    // without this test it would never end.
    for (size_t i = 0; i < firstCount; ++i) {
      if (firstSeen[i] == s) return nullptr;
    }
    for (const RWStyle* seen : moreSeen) {
      if (seen == s) return nullptr;
    }
    // The ninth style of a chain is the first to go into the vector, so up to eight cost no
    // allocation.
    if (firstCount < sizeof firstSeen / sizeof firstSeen[0]) {
      firstSeen[firstCount++] = s;
    } else {
      moreSeen.push_back(s);
    }
  }
  return nullptr;
}

// The pointer belongs to the style that holds the font, possibly a base, and lasts only until that
// style's font is changed or the style is deleted. It can be null.
const char16_t* RWStyle::GetFont() const {
  const RWStyle* s = Holder(this, kStyleFontSet);
  return s ? s->mFont : nullptr;
}
double RWStyle::GetSize() const {
  const RWStyle* s = Holder(this, kStyleSizeSet);
  return s ? s->mSize : 9;
}
// Answers the holder's whole word; bits of different styles in the chain are never combined.
int32_t RWStyle::GetQDStyle() const {
  const RWStyle* s = Holder(this, kStyleQDStyleSet);
  return s ? s->mQDStyle : 0;
}
uint32_t RWStyle::GetTextColor() const {
  const RWStyle* s = Holder(this, kStyleTextColorSet);
  return s ? s->mTextColor : 0xFF000000u;
}
uint32_t RWStyle::GetBackColor() const {
  const RWStyle* s = Holder(this, kStyleBackColorSet);
  return s ? s->mBackColor : 0x00FFFFFFu;
}
int32_t RWStyle::GetHAlign() const {
  const RWStyle* s = Holder(this, kStyleHAlignSet);
  return s ? s->mHAlign : 0;
}
int32_t RWStyle::GetVAlign() const {
  const RWStyle* s = Holder(this, kStyleVAlignSet);
  return s ? s->mVAlign : 0;
}
bool RWStyle::GetWrap() const {
  const RWStyle* s = Holder(this, kStyleWrapSet);
  return s ? s->mWrap != 0 : false;
}
double RWStyle::GetRotation() const {
  const RWStyle* s = Holder(this, kStyleRotationSet);
  return s ? s->mRotation : 0;
}
double RWStyle::GetBaseLineShift() const {
  const RWStyle* s = Holder(this, kStyleBaseLineShiftSet);
  return s ? s->mBaseLineShift : 0;
}
double RWStyle::GetHScale() const {
  const RWStyle* s = Holder(this, kStyleHScaleSet);
  return s ? s->mHScale : 1;
}
double RWStyle::GetLineSpacing() const {
  const RWStyle* s = Holder(this, kStyleLineSpacingSet);
  return s ? s->mLineSpacing : 1;
}

// The caller owns the copy. Its flags are 0, so its getters read its own fields and need no
// container or base; later changes to a base do not reach it. Name and ids are not carried over.
RWStyle* RWStyle::NewResolvedCopy() const {
  auto* copy = new RWStyle(nullptr, nullptr);
  copy->mFlags = 0;
  AssignUTF16Copy(&copy->mFont, GetFont());
  copy->mSize = GetSize();
  copy->mQDStyle = GetQDStyle();
  copy->mTextColor = GetTextColor();
  copy->mBackColor = GetBackColor();
  copy->mHAlign = GetHAlign();
  copy->mVAlign = GetVAlign();
  copy->mWrap = GetWrap() ? 1 : 0;
  copy->mRotation = GetRotation();
  copy->mBaseLineShift = GetBaseLineShift();
  copy->mHScale = GetHScale();
  copy->mLineSpacing = GetLineSpacing();
  return copy;
}

// Orders by qdStyle, then size, then font name, on the inherited values: qdStyle 0 at size 12
// comes before qdStyle 1 at size 9. Styles that differ only in colour or alignment count as equal.
// CompareStringW answers 0 when it fails, which reads as not less.
bool RWStyle::FontLess(const RWStyle* a, const RWStyle* b) {
  if (a->GetQDStyle() != b->GetQDStyle()) return a->GetQDStyle() < b->GetQDStyle();
  if (a->GetSize() != b->GetSize()) return a->GetSize() < b->GetSize();
  const char16_t* fa = a->GetFont();
  const char16_t* fb = b->GetFont();
  return CompareStringW(LOCALE_USER_DEFAULT, 0, tkport::AsWCHAR(fa ? fa : u""), -1,
                        tkport::AsWCHAR(fb ? fb : u""), -1) == CSTR_LESS_THAN;
}

bool RWStyle::GetProperty(int32_t code, RWValue& out, int flags) {
  const int32_t bit = BitOf(code);
  // Nonzero flags ask for the style's own values only: a property that would come from a base is
  // answered with false and out stays untouched. With flags 0 the inherited value is given.
  if (flags != 0 && (mFlags & kStyleInherits) && bit != 0 && !(mFlags & bit)) return false;
  switch (code) {
    case kId: out.SetLong(mId); return true;
    case kBaseId: out.SetLong(mBaseId); return true;
    case kFlags: out.SetLong(mFlags); return true;
    case kName: out.SetUTF16(mName, false); return true;
    case kFont: out.SetUTF16(GetFont(), false); return true;
    case kSize: out.SetReal(GetSize()); return true;
    case kRotation: out.SetReal(GetRotation()); return true;
    case kBaseLine: out.SetReal(GetBaseLineShift()); return true;
    case kHScale: out.SetReal(GetHScale()); return true;
    case kLineSpacing: out.SetReal(GetLineSpacing()); return true;
    case kQDStyle: out.SetLong(GetQDStyle()); return true;
    case kBold:
    case kItalic:
    case kUnderline:
    case kStrike: out.SetBool(GetQDStyle() & QDBitOf(code)); return true;
    case kHAlign: out.SetLong(GetHAlign()); return true;
    case kVAlign: out.SetLong(GetVAlign()); return true;
    case kWrap: out.SetBool(GetWrap()); return true;
    case kTextColor: out.SetText(ColorToText(GetTextColor()), false); return true;
    case kBackColor: out.SetText(ColorToText(GetBackColor()), false); return true;
    default: return PSObject::GetProperty(code, out, flags);
  }
}

// Does not raise kStyleFontSet; on an inheriting style without that bit the new name has no effect
// on GetFont.
void RWStyle::SetFont(const char16_t* font) { AssignUTF16Copy(&mFont, font); }

bool RWStyle::SetProperty(int32_t code, const RWValue& given) {
  RWValue value;
  value.Assign(given);  // the getters convert in place; the caller's value stays as it was
  const int32_t bit = BitOf(code);
  // The value to compare a new one with: the field of the style InheritedHolder finds, or the
  // default when it finds none. The member pointer lets one lambda serve the five real properties.
  auto inheritedReal = [&](double RWStyle::*field, double fallback) {
    const RWStyle* s = InheritedHolder(bit);
    return s ? s->*field : fallback;
  };
  // The field is written only once the value has been read, so a refused value changes nothing.
  // With an inherited size of 12, setting 14 reports a difference to RaiseIfDifferent and setting
  // 12 reports none.
  auto setReal = [&](double RWStyle::*field, double min, double max, double fallback) {
    double d = 0;
    if (!value.GetReal(d, min, max)) return false;
    this->*field = d;
    RaiseIfDifferent(bit, d != inheritedReal(field, fallback));
    return true;
  };

  switch (code) {
    case kId:
    case kBaseId: {
      int32_t n = 0;
      if (!value.GetLong(n, 0, 2147483647)) return false;
      (code == kId ? mId : mBaseId) = n;
      return true;
    }
    case kName:
      return value.GetUTF16Copy(&mName);
    case kFont: {
      if (!value.ConvertTo(kRWUTF16)) return false;
      if (!(mFlags & kStyleInherits)) {
        SetFont(value.UTF16());
      } else if (!SameFont(value.UTF16(), GetFont())) {
        SetFont(value.UTF16());
        mFlags |= kStyleFontSet;
      }
      return true;
    }
    case kSize: return setReal(&RWStyle::mSize, 4, 128, 9);
    case kRotation: return setReal(&RWStyle::mRotation, -360, 360, 0);
    case kBaseLine: return setReal(&RWStyle::mBaseLineShift, -100, 256, 0);
    case kHScale: return setReal(&RWStyle::mHScale, 0.1, 100, 1);
    case kLineSpacing: return setReal(&RWStyle::mLineSpacing, 0.5, 10, 1);
    case kQDStyle:
    case kBold:
    case kItalic:
    case kUnderline:
    case kStrike: {
      int32_t qd = 0;
      if (code == kQDStyle) {
        if (!value.GetLong(qd, 0, 15)) return false;
      } else {
        bool on = false;
        if (!value.GetBool(on)) return false;
        // A single switch starts from the word in force, not from mQDStyle, because the result is
        // stored as a whole: if the base gives bold and italic is turned on here, the new word
        // holds both.
        qd = on ? (GetQDStyle() | QDBitOf(code)) : (GetQDStyle() & ~QDBitOf(code));
      }
      mQDStyle = qd;
      const RWStyle* s = InheritedHolder(bit);
      RaiseIfDifferent(bit, qd != (s ? s->mQDStyle : 0));
      return true;
    }
    case kWrap: {
      bool on = false;
      if (!value.GetBool(on)) return false;
      // Stored as 0 or 1, so the comparison with the inherited number below is exact.
      mWrap = on ? 1 : 0;
      const RWStyle* s = InheritedHolder(bit);
      RaiseIfDifferent(bit, mWrap != (s ? s->mWrap : 0));
      return true;
    }
    case kHAlign:
    case kVAlign: {
      const bool horizontal = code == kHAlign;
      const int32_t index = value.GetEnumIndex(horizontal ? kHAlignNames : kVAlignNames);
      if (index < 0 || index > (horizontal ? 5 : 3)) return false;
      // The member pointer makes the write and the comparison use the same field for either
      // alignment.
      int32_t RWStyle::*field = horizontal ? &RWStyle::mHAlign : &RWStyle::mVAlign;
      this->*field = index;
      const RWStyle* s = InheritedHolder(bit);
      RaiseIfDifferent(bit, index != (s ? s->*field : 0));
      return true;
    }
    case kTextColor:
    case kBackColor: {
      uint32_t argb = 0;
      if (!value.GetColor(argb)) return false;
      const bool text = code == kTextColor;
      uint32_t RWStyle::*field = text ? &RWStyle::mTextColor : &RWStyle::mBackColor;
      this->*field = argb;
      const RWStyle* s = InheritedHolder(bit);
      // The two defaults must stay those of Reset and the colour getters; otherwise a colour would
      // be compared with one that is never in force.
      RaiseIfDifferent(bit, argb != (s ? s->*field : (text ? 0xFF000000u : 0x00FFFFFFu)));
      return true;
    }
    case kFlags: {
      int32_t n = 0;
      if (!value.GetLong(n, 0, 16383)) return false;
      // Whether the style inherits is kept from the current flags whatever n says, and a raised
      // kStyleParentIsStyle stays raised. The set-here bits do come from n: dropping one on an
      // inheriting style brings the base's value back, while the field keeps its old content.
      mFlags = (n & ~kStyleInherits) | (mFlags & (kStyleInherits | kStyleParentIsStyle));
      return true;
    }
    default:
      return PSObject::SetProperty(code, given);
  }
}
