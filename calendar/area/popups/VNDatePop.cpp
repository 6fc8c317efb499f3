/*
 * Implements a popup that holds a date and a set of calendar colours. Area events go through the
 * shared popup code with this class's record, and a click runs a modal dialog that is given the
 * popup itself. Properties exchange the date and the colours with the host, the colours as one
 * text.
 */
#include "area/popups/VNDatePop.h"

#include "TKPluginAPI.h"
#include "area/popups/dialogs/CDatePopupDialog.h"
#include "core/RWWinGDIPlusPageComposer.h"

namespace {

constexpr int32_t kData = PSCode("data");
constexpr int32_t kColors = PSCode("caco");
constexpr int32_t kCurrentDateCommand = 33;
constexpr int16_t kDialogOffset = 20;

VNPopup* NewDatePop() { return new VNDatePop(); }

void DrawDatePopDesign(RWWinGDIPlusPageComposer& composer, const RWRect& rect) {
  DrawPopupFrame(composer, rect);
  DrawPopupPicture(composer, "datePopup", rect);
}

const VNPopupClass kDatePopClass = {VNPopupKind::Date, &NewDatePop, &DrawDatePopDesign};

}  // namespace

VNDatePop::VNDatePop() : VNPopup(kPSKindDatePopup, VNPopupKind::Date) {
  const uint32_t* defaults = DefaultDatePopColors(true);
  for (int i = 0; i < kDatePopColorCount; ++i) mColors[i] = defaults[i];
}

void VNDatePop::TakeHostValues() {
  // The date is copied out before the host's result is cleared. A result of another kind leaves
  // the stored date alone, but is cleared all the same.
  PA_VarBlock today = PA_ExecuteCommandByID(kCurrentDateCommand, nullptr, 0);
  if (today.kind == eVK_Date) {
    const PA_VarDate date = today.value.date;
    SetDate(date.day, date.month, date.year);
  }
  PA_ClearVariable(&today);
}

void VNDatePop::HandleAreaEvent(PluginBlock* block) { HandlePopupAreaEvent(kDatePopClass, block); }

VNDatePop* VNDatePop::Find(int32_t reference) {
  return dynamic_cast<VNDatePop*>(FindPopupObject(VNPopupKind::Date, reference));
}

// A new colour flag does not touch the colours already held; it selects the defaults used when
// 'caco' is next set.
void VNDatePop::SetOptions(int16_t mode, bool doubleClick, bool colorFlag) {
  mMode = mode;
  mDoubleClick = doubleClick ? 1 : 0;
  mColorFlag = colorFlag ? 1 : 0;
}

void VNDatePop::SetDate(int16_t day, int16_t month, int16_t year) {
  mDay = day;
  mMonth = month;
  mYear = year;
}

bool VNDatePop::GetProperty(int32_t code, RWValue& out, int flags) {
  if (code == kColors) {
    const XF::UString text = DatePopColorsText(mColors);
    // The text is a local, so a duplicate is handed over as owned; should that be null, an unowned
    // empty literal takes its place.
    char16_t* copy = nullptr;
    XF::DuplicateUTF16(text.Data(), &copy);
    out.SetUTF16(copy != nullptr ? copy : u"", copy != nullptr);
    return true;
  }
  if (code == kData) {
    out.SetDate(mDay, mMonth, mYear);
    return true;
  }
  return VNPopup::GetProperty(code, out, flags);
}

bool VNDatePop::SetProperty(int32_t code, const RWValue& value) {
  if (code != kColors && code != kData) return VNPopup::SetProperty(code, value);
  RWValue copy;
  copy.Assign(value);
  if (code == kColors) {
    if (!copy.ConvertTo(kRWUTF16)) return false;
    const char16_t* text = copy.UTF16();
    int32_t length = 0;
    while (text != nullptr && text[length] != 0) ++length;
    // The reader takes a counted text, hence the loop above; a null text counts as length 0. The
    // defaults passed along follow mColorFlag, while the constructor uses the set for true.
    ReadDatePopColors(text, length, DefaultDatePopColors(mColorFlag != 0), mColors);
    return true;
  }
  int16_t day = 0, month = 0, year = 0;
  // A value that is no date is refused before SetDate, so the old date survives.
  if (!copy.GetDate(day, month, year)) return false;
  SetDate(day, month, year);
  return true;
}

void VNDatePop::Draw(RWWinGDIPlusPageComposer& composer) {
  // Mode 0 draws a frame with the generic picture one unit inside it; other modes fill the whole
  // rect with the date picture and draw no frame.
  if (mMode == 0) {
    DrawPopupFrame(composer, mRect);
    DrawPopupPicture(composer, "genericPopup", mRect.Inset(1));
  } else {
    DrawPopupPicture(composer, "datePopup", mRect);
  }
}

void VNDatePop::Click(PluginBlock* block, int16_t vertical, int16_t horizontal) {
  const VNPopupPoint origin = PopupDialogOrigin(*this, static_cast<int16_t>(horizontal - kDialogOffset),
                                                static_cast<int16_t>(vertical - kDialogOffset));
  CDatePopupDialog dialog(this, origin);
  bool accepted = false;
  {
    // The inner block releases the lock before the object method runs, which is why accepted is
    // declared outside it. Only a dialog result of 1 counts as accepted; otherwise the method is
    // not called.
    const DialogLock locked(*this);
    accepted = dialog.RunModal() == 1;
  }
  if (accepted) CallObjectMethod(block);
}
