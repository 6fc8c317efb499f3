// VNPopup: the popup object's registry membership and shared properties, where its dialog opens,
// its invalidation, and the drawing pieces every kind uses.
#include "area/popups/VNPopup.h"

#include <cmath>
#include <climits>

#include "TKPluginAPI.h"
#include "area/module/VNModuleState.h"
#include "area/module/VNResources.h"
#include "core/RWWinGDIPlusPageComposer.h"
#include "core/RWNativePicture.h"
#include "win32/user32.h"
#include "win32/user32_paint.h"

namespace {

constexpr int32_t kLock = PSCode("lock");
constexpr int32_t kVisible = PSCode("visi");
constexpr int32_t kName = PSCode("name");
constexpr int32_t kKind = PSCode("kind");

// The descriptors every popup has, and the end of a table.
#define VN_POPUP_DESCRIPTORS                                                         \
  {PSCode(" oid"), 0, kPSXMLNone, kPSTypeInt, "oid", nullptr, 0, 1, 2147483647, 1},  \
      {kKind, 0, kPSXMLNone, kPSTypeText, "kind", nullptr, 0, 0, 0, 1},              \
      {kVisible, 1, kPSXMLAttribute, kPSTypeBool, "visible", nullptr, 1, 0, 1, 0},   \
      {kLock, 1, kPSXMLAttribute, kPSTypeBool, "disabled", nullptr, 0, 0, 1, 0}
#define VN_POPUP_TABLE_END \
  { 0, 0, kPSXMLNone, 0, nullptr, nullptr, 0, 0, 0, 0 }

// The end row must stay last in each table: GetPropertyTable hands out a bare pointer without a
// length.
const PSPropertyInfo kColorPopTable[] = {
    VN_POPUP_DESCRIPTORS,
    {PSCode("tclr"), 1, kPSXMLAttribute, kPSTypeColor, "color", nullptr, 0, 0, 0, 0},
    {PSCode("data"), 1, kPSXMLAttribute, kPSTypeInt, "colorIndex", nullptr, 0, -8, 256, 0},
    VN_POPUP_TABLE_END};
// The picture popup's current element goes by the same name as the date popup's date.
const PSPropertyInfo kDateOrPictPopTable[] = {
    VN_POPUP_DESCRIPTORS, {PSCode("data"), 1, kPSXMLAttribute, kPSTypeInt, "date", nullptr, 0, 0, 0, 0},
    VN_POPUP_TABLE_END};
const PSPropertyInfo kTimePopTable[] = {
    VN_POPUP_DESCRIPTORS, {PSCode("data"), 1, kPSXMLAttribute, kPSTypeInt, "time", nullptr, 0, 0, 0, 0},
    VN_POPUP_TABLE_END};

#undef VN_POPUP_DESCRIPTORS
#undef VN_POPUP_TABLE_END

constexpr uint32_t kFrameColour = 0xFF000000u;
constexpr uint32_t kFillColour = 0xFFFFFFFFu;

// Picture leaves the switch for the last return, which also answers for a value outside the
// enumeration.
const char* KindName(VNPopupKind kind) {
  switch (kind) {
    case VNPopupKind::Date: return "DatePopup";
    case VNPopupKind::Time: return "TimePopup";
    case VNPopupKind::Color: return "ColorPopup";
    case VNPopupKind::Picture: break;
  }
  return "PicturePopup";
}

// The area properties keep the window as an integer; intptr_t brings it to pointer width before it
// becomes a handle.
HWND WindowOf(const VNPopup& popup) {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(popup.Properties().window));
}

// Nearest integer, halves toward zero, kept inside the int range (NaN gives 0).
LONG RoundHalfTowardZero(double v) {
  // NaN is the only value that differs from itself.
  if (!(v == v)) return 0;
  // Shifting by a half before rounding outward sends halves toward zero: 2.5 becomes ceil(2.0) =
  // 2, 2.6 becomes ceil(2.1) = 3, and -2.5 becomes floor(-2.0) = -2.
  const double r = v >= 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
  // The limits are tested on the double, because casting a value outside the integer range is
  // undefined.
  if (r >= INT_MAX) return INT_MAX;
  if (r <= INT_MIN) return INT_MIN;
  return static_cast<LONG>(r);
}

}  // namespace

// The reference that joining returns is not stored; Reference looks it up in the registry each
// time, so it turns to 0 by itself once the popup has left.
VNPopup::VNPopup(int32_t objectKind, VNPopupKind popupKind) : PSObject(objectKind), mPopupKind(popupKind) {
  JoinPopupRegistry(popupKind, this);
}

// A popup that has already left through LeaveRegistry may leave again here: an entry that is not
// found is passed over.
VNPopup::~VNPopup() { LeavePopupRegistry(mPopupKind, this); }

void VNPopup::LeaveRegistry() { LeavePopupRegistry(mPopupKind, this); }

int32_t VNPopup::Reference() const {
  const VNPopupRegistry* registry = PopupRegistry(mPopupKind);
  return registry != nullptr ? registry->ReferenceOf(this) : 0;
}

const PSPropertyInfo* VNPopup::GetPropertyTable() const {
  switch (mPopupKind) {
    case VNPopupKind::Color: return kColorPopTable;
    case VNPopupKind::Time: return kTimePopTable;
    case VNPopupKind::Date:
    case VNPopupKind::Picture: break;
  }
  return kDateOrPictPopTable;
}

bool VNPopup::GetProperty(int32_t code, RWValue& out, int flags) {
  switch (code) {
    // This reads the lock together with the dialog state, while SetProperty writes mUnlocked
    // alone. Setting 'lock' to false during a dialog therefore still reads back as true until the
    // dialog closes.
    case kLock: out.SetBool(!IsUnlocked()); return true;
    case kVisible: out.SetBool(mVisible); return true;
    case kName: out.SetUTF16(mName.Data() != nullptr ? mName.Data() : u"", false); return true;
    case kKind: out.SetText(KindName(mPopupKind), false); return true;
    default: return PSObject::GetProperty(code, out, flags);
  }
}

// A value that gives no boolean returns false and changes neither flag. Setting a flag does not
// invalidate the area here.
bool VNPopup::SetProperty(int32_t code, const RWValue& value) {
  if (code != kLock && code != kVisible) return PSObject::SetProperty(code, value);
  RWValue copy;
  copy.Assign(value);
  bool flag = false;
  if (!copy.GetBool(flag)) return false;
  if (code == kLock) {
    mUnlocked = flag ? 0 : 1;
  } else {
    mVisible = flag ? 1 : 0;
  }
  return true;
}

// The rectangle test takes the horizontal coordinate first, the reverse of this method's own
// order. mDrawn is 0 until the first update and again after the popup's page is left, so clicks
// are refused in both states.
bool VNPopup::AcceptsClickAt(double vertical, double horizontal) const {
  return mDrawn != 0 && mVisible != 0 && IsUnlocked() && mRect.Contains(horizontal, vertical);
}

void VNPopup::RedrawAfterDialog(PluginBlock* block) {
  // This is tested again although CallObjectMethod has its own test: the object method is host
  // code and may itself have deleted the popup.
  if (IsDeletePending()) return;
  if (HostIs5120OrLater()) {
    PA_RedrawArea(block, 0);
  } else {
    InvalidatePopupArea(*this);
  }
}

void VNPopup::CallObjectMethod(PluginBlock* block) {
  if (!IsDeletePending()) PA_CallPluginAreaMethod(block);
}

bool IsDrawablePicture(const RWValue& value) {
  // The kind must be tested before the pointer is used, because the static_cast below relies on it
  // to know what the pointer refers to.
  if (value.Kind() != kRWNativePicture || value.Pointer() == nullptr) return false;
  const auto* native = dynamic_cast<const RWNativePicture*>(static_cast<const RWValueObject*>(value.Pointer()));
  return native != nullptr && native->Native() != nullptr;
}

VNPopup* AsPopup(DMBase* object) { return dynamic_cast<VNPopup*>(object); }

VNPopup* FindPopupObject(VNPopupKind kind, int32_t reference) {
  VNPopup* popup = AsPopup(FindPopup(kind, reference));
  // An unknown reference arrives here as null, since dynamic_cast passes null through. The kind is
  // compared as well, so an entry filed under another kind is not returned.
  return popup != nullptr && popup->PopupKind() == kind ? popup : nullptr;
}

VNPopupPoint PopupDialogOrigin(const VNPopup& popup, int16_t horizontal, int16_t vertical) {
  HWND window = WindowOf(popup);
  POINT point{horizontal, vertical};
  MapWindowPoints(window, GetParent(window), &point, 1);
  RECT frame{0, 0, 0, 0};
  RECT client{0, 0, 0, 0};
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  // Only differences are used, so it does not matter that the window rectangle is in screen
  // coordinates and the client rectangle in its own. A window of 300 by 200 with a client area of
  // 284 by 161 gives 39 - 16, and the point moves down by 23. Both rectangles start at zero, so if
  // neither call fills them there is no shift.
  const double frameHeight = double(frame.bottom) - frame.top - (double(client.bottom) - client.top);
  const double frameWidth = double(frame.right) - frame.left - (double(client.right) - client.left);
  return VNPopupPoint{double(point.x), double(point.y) + frameHeight - frameWidth};
}

void InvalidatePopupArea(const VNPopup& popup) {
  const RWRect& r = popup.Rect();
  const RECT rect{RoundHalfTowardZero(r.left), RoundHalfTowardZero(r.top), RoundHalfTowardZero(r.right),
                  RoundHalfTowardZero(r.bottom)};
  // This only marks the rectangle as needing paint; the drawing itself comes with a later paint
  // message.
  InvalidateRect(WindowOf(popup), &rect, FALSE);
}

void DrawPopupFrame(RWWinGDIPlusPageComposer& composer, const RWRect& rect) {
  composer.DrawRect(rect, 1, true, kFrameColour, true, kFillColour, 0, 0);
}

void DrawPopupPicture(RWWinGDIPlusPageComposer& composer, const char* name, const RWRect& rect) {
  RWValue picture;
  // A picture that fails to load, or is not drawable, leaves what was drawn before it, such as the
  // frame, untouched.
  if (LoadResourcePicture(name, picture) && IsDrawablePicture(picture)) composer.DrawPictureCentered(picture, rect);
}
