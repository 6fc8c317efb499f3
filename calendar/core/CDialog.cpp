#include "core/CDialog.h"

#include <cstdlib>
#include <cstring>

#include "win32/system_clock.h"
#include "win32/user32_dialog.h"

PA_DialogRef gCurrentDialog = nullptr;

namespace {

// Host command run when a form could not be shown in a window.
constexpr int32_t kCommandNoWindow = 151;
// Host command answering the kind of the host's main window (9 and 14 ask for a kind-1 window).
constexpr int32_t kCommandWindowMode = 445;
// A modal step answers an event of the user's: acceptance, cancellation, or the form object acted
// on. A step that names none of them is what a refused call leaves (the block comes back as sent,
// and the error word is not the dialog's to see). So many such steps in a row within so short a
// time are no user's pace but a host that no longer runs the dialog: the loop ends unanswered.
constexpr int kSpinningSteps = 1000;
constexpr DWORD kSpinningMilliseconds = 1000;

// Counts the modal steps that named nothing, in a row, and tells when they come too fast for a
// user to have made them.
class SpinWatch {
 public:
  // True when the host answers steps without running the dialog.
  bool Spinning(bool named) {
    if (named) {
      mCount = 0;
      return false;
    }
    const DWORD now = timeGetTime();
    if (mCount == 0) mStart = now;
    if (++mCount < kSpinningSteps) return false;
    mCount = 0;
    return now - mStart < kSpinningMilliseconds;
  }

 private:
  int mCount = 0;
  DWORD mStart = 0;
};

// A name in the system code page as UTF-16; null for a null or empty name.
class NativeName {
 public:
  explicit NativeName(const char* name) {
    if (name != nullptr && name[0] != 0) {
      int32_t length = 0;
      mText = XF::NativeToUTF16(name, static_cast<int32_t>(std::strlen(name)), &length);
    }
  }
  ~NativeName() { std::free(mText); }
  NativeName(const NativeName&) = delete;
  NativeName& operator=(const NativeName&) = delete;
  const char16_t* get() const { return mText; }

 private:
  char16_t* mText = nullptr;
};

int32_t CommandNumber(int32_t command) {
  PA_VarBlock result = PA_ExecuteCommandByID(command, nullptr, 0);
  int32_t value = 0;
  if (result.kind == eVK_Real) {
    const double real = result.value.real;
    value = real > -2147483649.0 && real < 2147483648.0 ? static_cast<int32_t>(real) : 0;
  } else if (result.kind == eVK_Longint) {
    value = result.value.longint;
  }
  PA_ClearVariable(&result);
  return value;
}

// The result record of a command run only for its effect is released.
void RunCommand(int32_t command) {
  PA_VarBlock result = PA_ExecuteCommandByID(command, nullptr, 0);
  PA_ClearVariable(&result);
}

}  // namespace

CDialog::CDialog(const char* formName, int32_t windowType, int64_t userValue)
    : mWindowType(windowType), mUserValue(userValue) {
  mFormName.SetUTF8(formName != nullptr ? formName : "", -1);
  Init();
}

CDialog::CDialog(const XF::UString& formName) : mFormName(formName) { Init(); }

void CDialog::Init() {
  mStringListId = new int16_t(0);
  mPreviousDialog = gCurrentDialog;
  mDialog = PA_NewDialog();
  mDialogAtCreation = mDialog;
  gCurrentDialog = mDialog;
}

CDialog::~CDialog() {
  if (mDialog != nullptr) {
    PA_CloseDialog(mDialog);
    mDialog = nullptr;
  }
  delete mStringListId;
  mStringListId = nullptr;
  // A dialog of another kind gave the current dialog back when it ran; one that never ran must
  // not leave its closed reference current.
  if (mWindowKind == 1 || gCurrentDialog == mDialogAtCreation) gCurrentDialog = mPreviousDialog;
}

void CDialog::PrepareWindow() {
  if (mWindowKind != 2 && mPositionMode != 1 && mPositionMode != 5) {
    const int32_t mode = CommandNumber(kCommandWindowMode);
    if (mode == 9 || mode == 14) {
      mWindowKind = 1;
      mPositionMode = mPositionMode == 0 ? 5 : 1;
    } else {
      const HWND main = reinterpret_cast<HWND>(PA_GetHWND(nullptr));
      if (main != nullptr && IsZoomed(main)) mPositionMode = 1;
    }
  }
  SetObjectLong("_FOTK_Window", 0);
}

int16_t CDialog::RunModal() {
  // The answer is this run's: a dialog run again is not accepted by what the user did before.
  mResult = -1;
  PrepareWindow();
  if (mWindowKind != 1) gCurrentDialog = mPreviousDialog;
  const XF::UString title = GetTitle();
  const char16_t* form = mFormName.Data() != nullptr ? mFormName.Data() : u"";
  const char16_t* titleText = title.Data() != nullptr ? title.Data() : u"";
  int64_t rect = 0;
  if (mWindowRect != nullptr) std::memcpy(&rect, mWindowRect, sizeof rect);
  PA_OpenDialog(mDialog, form, titleText, static_cast<uint8_t>(mWindowType),
                mWindowRect != nullptr ? &rect : nullptr, mWindowKind, mPositionMode);
  PA_DialTKBeginUpdateVariables(mDialog);
  OnFormLoaded();
  PA_DialTKEndUpdateVariables(mDialog);
  void* window = PA_DialTKWindowFromDialTK(mDialog);
  if (window == nullptr) {
    RunCommand(kCommandNoWindow);
  } else {
    const HWND native = reinterpret_cast<HWND>(PA_GetHWND(window));
    ShowWindow(native, SW_SHOWNORMAL);
    BringWindowToTop(native);
    SpinWatch watch;
    while (mResult == -1) {
      PA_DialTKUpdateObjectTitle(mDialog, u"@");
      const int16_t step = PA_ModalDialog(mDialog, mObjectName, mModalArgument);
      mObjectName[258] = 0;
      PA_DialTKBeginUpdateVariables(mDialog);
      OnDialogStep(step);
      PA_DialTKEndUpdateVariables(mDialog);
      if (step != 0) {
        if (step > 0) mResult = step == 1 ? 1 : 0;
        break;
      }
      if (mResult == -1 && watch.Spinning(mObjectName[0] != 0)) break;
    }
  }
  if (mResult == 1) {
    OnAccept();
  } else {
    OnCancel();
  }
  OnClosed();
  return mResult;
}

void CDialog::SetObjectText(const char* name, const XF::UString& text) {
  const NativeName object(name);
  PA_Unistring string = PA_CreateUnistring(text.Data() != nullptr ? text.Data() : u"");
  // A text the host did not make is not set: the object would be emptied instead.
  if (string.text == nullptr) return;
  PA_DialTKSetText(mDialog, object.get(), &string);
  PA_DisposeUnistring(&string);
}

void CDialog::GetObjectText(const char* name, XF::UString& out) {
  const NativeName object(name);
  PA_Unistring string = PA_DialTKGetText(mDialog, object.get());
  // No text at all is a read the host refused (a form without the object): out keeps what it
  // held, as the form never showed the object. An empty text is one the user emptied.
  if (string.text == nullptr) return;
  out.SetUTF16(string.text, string.length > 0 ? string.length : 0);
  PA_DisposeUnistring(&string);
}

void CDialog::SetObjectLong(const char* name, int32_t value) {
  const NativeName object(name);
  PA_DialTKSetLong(mDialog, object.get(), value);
}

int32_t CDialog::GetObjectLong(const char* name) {
  const NativeName object(name);
  return PA_DialTKGetLong(mDialog, object.get());
}

void CDialog::SetSelectedDate(int16_t day, int16_t month, int16_t year) {
  PA_DialTKSetDate(mDialog, u"CAL_DateSelected_D", day, month, year);
}

void CDialog::GetSelectedDate(int16_t* day, int16_t* month, int16_t* year) {
  PA_DialTKGetDate(mDialog, u"CAL_DateSelected_D", day, month, year);
}
