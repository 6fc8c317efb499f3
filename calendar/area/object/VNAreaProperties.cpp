// VNArea's properties by four-character code.
#include <cmath>
#include <cstdlib>

#include "CICalendarManager.h"
#include "TKPluginAPI.h"
#include "area/monthview/UIEvent.h"
#include "area/monthview/VNView.h"
#include "area/object/VNArea.h"
#include "core/RWWinGDIPlusPageComposer.h"

namespace {

// Codes with no case in GetProperty or SetProperty go on to PSObject, which is how ' oid', 'kind'
// and 'vers' are answered. The leading space in " oid" pads that code to four characters.
constexpr int32_t kOid = PSCode(" oid");
constexpr int32_t kKind = PSCode("kind");
constexpr int32_t kVersion = PSCode("vers");
constexpr int32_t kClip = PSCode("CLIP");
constexpr int32_t kDirectDrawing = PSCode("DIEN");
constexpr int32_t kXmlRefused = PSCode("Axml");
constexpr int32_t kCallback = PSCode("apcb");
constexpr int32_t kCalendarId = PSCode("baid");
constexpr int32_t kRangeStart = PSCode("datS");
constexpr int32_t kRangeEnd = PSCode("datE");
constexpr int32_t kEventSourceCodes = PSCode("ddsE");
constexpr int32_t kEventDestinationCodes = PSCode("dddE");
constexpr int32_t kDayDestinationCodes = PSCode("ddds");
constexpr int32_t kBannerDestinationCodes = PSCode("dddB");
constexpr int32_t kProcess = PSCode("ddpn");
constexpr int32_t kEventCode = PSCode("evtT");
constexpr int32_t kEventModifiers = PSCode("evtM");
constexpr int32_t kEventKey = PSCode("evtK");
constexpr int32_t kEventL = PSCode("evtL");
constexpr int32_t kEventCharacters = PSCode("evtC");
constexpr int32_t kEventDoubleClick = PSCode("evtD");
constexpr int32_t kEventX = PSCode("evtH");
constexpr int32_t kEventY = PSCode("evtV");
constexpr int32_t kIsArea = PSCode("isEA");
constexpr int32_t kName = PSCode("name");
constexpr int32_t kScrollLeft = PSCode("scrl");
constexpr int32_t kScrollTop = PSCode("scrt");
constexpr int32_t kSelected = PSCode("sele");
constexpr int32_t kTips = PSCode("tips");
constexpr int32_t kUpdate = PSCode("upds");
constexpr int32_t kUserValue = PSCode("usrb");
constexpr int32_t kVisible = PSCode("visi");

// Holds only three of the codes handled below. GetPropertyTable returns a bare pointer without a
// count, so the row of zeros has to stay last to mark the end.
const PSPropertyInfo kAreaTable[] = {
    {kOid, 0, kPSXMLNone, kPSTypeInt, "oid", nullptr, 0, 1, 2147483647, 1},
    {kKind, 0, kPSXMLNone, kPSTypeEnum, "kind", kPSKindNames, -1, 0, 0, 1},
    {kVersion, 1, kPSXMLAttribute, kPSTypeInt, "version", nullptr, 0, 0, 0, 0},
    {0, 0, kPSXMLNone, 0, nullptr, nullptr, 0, 0, 0, 0},
};

// The codes of a list in order, a vertical bar before each but the first; an owned UTF-16 text.
void JoinCodes(const RWArray<XF::UString>& codes, RWValue& out) {
  XF::UString joined;
  // The bar depends on text already being joined, not on the position in the list: "a", "", "b"
  // gives "a||b", while "", "a" gives just "a". Null entries add neither text nor bar.
  for (const XF::UString* code : codes) {
    if (code == nullptr) continue;
    if (!joined.IsEmpty()) joined.AppendChar(u'|');
    joined.AppendUTF16(code->Data(), code->Length());
  }
  // The joined text dies with this function, so a duplicate goes out with the ownership flag set.
  // If the duplication yields null, a literal goes out with the flag false, because a literal must
  // not be freed.
  char16_t* copy = nullptr;
  XF::DuplicateUTF16(joined.Data(), &copy);
  out.SetUTF16(copy != nullptr ? copy : u"", copy != nullptr);
}

const char16_t* TextOrEmpty(const char16_t* text) { return text != nullptr ? text : u""; }

// A copy of the caller's value, so that converting it in place leaves the caller's as it was.
struct ValueCopy {
  explicit ValueCopy(const RWValue& value) { v.Assign(value); }
  RWValue v;
};

bool PackedDateOf(const RWValue& value, int16_t& day, int16_t& month, int16_t& year) {
  ValueCopy copy(value);
  return copy.v.GetDate(day, month, year);
}

}  // namespace

const PSPropertyInfo* VNArea::GetPropertyTable() const { return kAreaTable; }

// The name alone decides whether there is a callback, so code that drops the callback must empty
// the name as well as the parameters.
bool VNArea::HasCallback() const { return !mCallbackName.IsEmpty(); }

void VNArea::ForgetCallback() {
  mCallback.ClearParameters(true);
  mCallbackName.Clear();
}

// Texts set with false are lent from the area's own members and hold only until that member
// changes; the joined code lists are owned copies. Each case here returns true, and unlisted codes
// are left to PSObject.
bool VNArea::GetProperty(int32_t code, RWValue& out, int flags) {
  switch (code) {
    case kClip: out.SetBool(mClip); return true;
    // No field stores this setting: it is read off the composer, and an area without a composer
    // reports false.
    case kDirectDrawing: out.SetBool(mComposer != nullptr && !mComposer->PrefersBitmapBuffer()); return true;
    case kCallback: out.SetUTF16(TextOrEmpty(mCallbackName.Data()), false); return true;
    case kCalendarId: out.SetLong(mCalendar.GetRef()); return true;
    case kRangeStart: out.SetDate(mRangeStart.GetDay(), mRangeStart.GetMonth(), mRangeStart.GetYear()); return true;
    case kRangeEnd: out.SetDate(mRangeEnd.GetDay(), mRangeEnd.GetMonth(), mRangeEnd.GetYear()); return true;
    case kEventSourceCodes: JoinCodes(mEventSourceCodes, out); return true;
    case kEventDestinationCodes: JoinCodes(mEventDestinationCodes, out); return true;
    case kDayDestinationCodes: JoinCodes(mDayDestinationCodes, out); return true;
    case kBannerDestinationCodes: JoinCodes(mBannerDestinationCodes, out); return true;
    case kProcess: out.SetLong(mProcess); return true;
    case kEventCode: out.SetLong(mEventCode); return true;
    case kEventModifiers: out.SetLong(mModifiers); return true;
    case kEventKey: out.SetLong(mKeyValue); return true;
    case kEventL: out.SetLong(0); return true;
    case kEventCharacters: out.SetUTF16(TextOrEmpty(mKeyText.Data()), false); return true;
    case kEventDoubleClick: out.SetBool(mDoubleClick); return true;
    // The position is read from gMousePoint at the time of the call, whereas the event's code,
    // modifiers and key come from the area's own members.
    case kEventX: out.SetReal(gMousePoint.x); return true;
    case kEventY: out.SetReal(gMousePoint.y); return true;
    case kIsArea: out.SetBool(1); return true;
    // The name is given out only when flags is 0; with other flags the property still succeeds but
    // yields an empty text.
    case kName: out.SetUTF16(flags == 0 ? TextOrEmpty(mName.Data()) : u"", false); return true;
    case kScrollLeft: out.SetReal(mScrollLeft); return true;
    case kScrollTop: out.SetReal(mScrollTop); return true;
    case kSelected: out.SetBool(mSelected); return true;
    case kTips: out.SetUTF16(TextOrEmpty(mTips), false); return true;
    case kUserValue: out.Assign(mUserValue); return true;
    case kVisible: out.SetBool(mVisible); return true;
    default: return PSObject::GetProperty(code, out, flags);
  }
}

// A false result from a case here means the value was refused and the area left as it was. Two
// cases are more lenient: an unreadable callback name clears the callback, and an unreadable
// scroll offset becomes 0, both returning true. Codes that can be read above but have no case
// here, such as 'name', 'sele' and 'usrb', go to PSObject.
bool VNArea::SetProperty(int32_t code, const RWValue& value) {
  switch (code) {
    case kClip: {
      ValueCopy copy(value);
      bool clip = false;
      if (!copy.v.GetBool(clip)) return false;
      // Both sides are compared as truth values, so the host is told and the area invalidated only
      // on a real change; setting the same mode again costs nothing.
      if ((mClip != 0) != clip) {
        mClip = clip ? 1 : 0;
        PA_SetPluginAreaClipMode(reinterpret_cast<PA_WindowRef>(static_cast<intptr_t>(mId)), mClip);
        Invalidate(false);
      }
      return true;
    }
    case kXmlRefused: return false;
    case kDirectDrawing: {
      ValueCopy copy(value);
      int32_t wanted = 0;
      // The whole 32-bit range is accepted and later tested against 0, so 1, 5 and -1 all ask for
      // direct drawing.
      if (!copy.v.GetLong(wanted, INT32_MIN, INT32_MAX)) return false;
      const bool direct = mComposer != nullptr && !mComposer->PrefersBitmapBuffer();
      if ((wanted != 0) != direct) {
        // The mode has to be read before the delete, so that the replacement composer keeps it; an
        // area that had no composer gets the screen mode.
        const int32_t mode = mComposer != nullptr ? mComposer->Mode() : kComposerScreen;
        delete mComposer;
        mComposer = static_cast<RWWinGDIPlusPageComposer*>(CreatePageComposer(mode));
        // The new composer has no target yet, so it is started on the area's window before
        // anything draws with it.
        mComposer->BeginOnWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(mProperties.window)));
        mDirty = 1;
      }
      return true;
    }
    case kCallback: {
      // The old callback goes before the new value is read. An empty text or a value that is no
      // text therefore removes the callback, and the call still succeeds.
      ForgetCallback();
      ValueCopy copy(value);
      XF::UString name;
      if (copy.v.GetUString(name) && !name.IsEmpty()) {
        mCallbackName = name;
        mCallback.SetMethod(name.Data());
        // Records() may give null, hence the test. The record at index 1, the second one, receives
        // the area's id for the callback.
        if (PA_VarBlock* records = mCallback.Records()) PA_SetLongintVariable(&records[1], mId);
      }
      return true;
    }
    case kRangeStart:
    case kRangeEnd: {
      int16_t day = 0, month = 0, year = 0;
      if (!PackedDateOf(value, day, month, year)) return false;
      // PackedDateOf delivers day, month, year, but the constructor takes the year first. The
      // default timezone is fetched on each set, and the code then chooses which end of the range
      // is replaced.
      const iCal::CICalendarTimezone zone = iCal::CICalendarManager::DefaultTimezone();
      (code == kRangeStart ? mRangeStart : mRangeEnd) = iCal::CICalendarDateTime(year, month, day, &zone);
      // Both marks are needed: mDirty lets 'upds' trigger a redraw, and the view's own mark makes
      // RebuildIfNeeded gather the new range during that drawing. Without a view there is nothing
      // to mark, since EnsureView creates one at the next drawing.
      mDirty = 1;
      if (mView != nullptr) mView->SetNeedsRebuild();
      return true;
    }
    case kScrollLeft:
    case kScrollTop: {
      ValueCopy copy(value);
      double offset = 0;
      // Written as !(x >= 0) because comparisons with NaN are false, so x < 0 would let NaN
      // through. An offset of 12.5 is kept and -3 becomes 0.
      if (!copy.v.ConvertTo(kRWReal) || !(copy.v.Real() >= 0)) {
        offset = 0;  // not a number, NaN or negative
      } else {
        offset = copy.v.Real();
      }
      (code == kScrollLeft ? mScrollLeft : mScrollTop) = offset;
      return true;
    }
    case kTips: {
      // The new copy replaces the old one, which is freed (a value that is no text changes nothing).
      ValueCopy copy(value);
      // GetProperty lends mTips without copying it, so a text obtained earlier through 'tips' must
      // not be used after this call.
      return copy.v.GetUTF16Copy(&mTips);
    }
    case kUpdate:
      // The value is ignored; setting the property is itself the command. It redraws only an
      // active area with changes pending. An inactive one keeps its mDirty mark, so a later 'upds'
      // can still act on it.
      if (mDirty != 0 && IsActive()) Redraw(true);
      return true;
    case kVisible: {
      ValueCopy copy(value);
      bool visible = false;
      if (!copy.v.GetBool(visible)) return false;
      // Only the flag is stored; unlike 'CLIP', this asks for no repaint.
      mVisible = visible ? 1 : 0;
      return true;
    }
    default: return PSObject::SetProperty(code, value);
  }
}
