// A host form run as a modal dialog. The constructor asks the host for a dialog and makes it the
// module's current dialog; RunModal opens the form in a window, steps the host's modal loop until
// the user accepts or cancels, and calls the hooks around it; the destructor closes the host
// dialog. Subclasses answer the title and fill and read the form's variables in the hooks.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "TKPluginAPI.h"

// The reference of the current host dialog, whose variables the calendar routines read while a
// dialog runs. Follows the most recent dialog made; restored as dialogs end.
extern PA_DialogRef gCurrentDialog;

class CDialog {
 public:
  CDialog(const char* formName, int32_t windowType, int64_t userValue);
  explicit CDialog(const XF::UString& formName);
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;
  virtual ~CDialog();

  // Chooses the window kind and placement (host command 445, the main window's zoom), then sets
  // the form variable "_FOTK_Window" to 0.
  virtual void PrepareWindow();
  virtual const XF::UString& GetTitle() = 0;
  virtual void OnFormLoaded() {}
  virtual void OnDialogStep(int16_t /*step*/) {}
  virtual void OnAccept() {}
  virtual void OnCancel() {}
  virtual void OnClosed() {}

  // 1 accepted, 0 cancelled, -1 when no window could be shown or the host answered modal steps
  // without running the dialog (many nameless steps in a row, faster than any user).
  int16_t RunModal();

  // Form objects and variables by name (8-bit text in the system code page). GetObjectText
  // leaves out as it was when the host answers no text (a form without that object).
  void SetObjectText(const char* name, const XF::UString& text);
  void GetObjectText(const char* name, XF::UString& out);
  void SetObjectLong(const char* name, int32_t value);
  int32_t GetObjectLong(const char* name);
  void SetSelectedDate(int16_t day, int16_t month, int16_t year);
  void GetSelectedDate(int16_t* day, int16_t* month, int16_t* year);

  PA_DialogRef Dialog() const { return mDialog; }
  int16_t Result() const { return mResult; }
  const char16_t* LastObject() const { return mObjectName; }

 protected:
  XF::UString mFormName;
  int32_t mWindowType = 1;
  PA_DialogRef mDialog = nullptr;
  int16_t mResult = -1;
  char16_t mObjectName[259] = {0};
  PA_DialogRef mPreviousDialog = nullptr;
  int64_t mModalArgument = 0;
  int16_t mWindowKind = 1;
  int16_t mPositionMode = 5;
  int16_t* mWindowRect = nullptr;  // four int16 in the host's order, or null
  int64_t mUserValue = 0;
  int16_t* mStringListId = nullptr;

 private:
  void Init();
  PA_DialogRef mDialogAtCreation = nullptr;
};
