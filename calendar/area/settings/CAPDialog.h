// CAPDialog: the design-time settings dialog, run on the host form "Vintra". It writes the
// settings of an ownerless working copy into the form's variables before the form opens and
// reads them back on request; the caller decides what an accepted dialog hands the host.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "core/CDialog.h"

class VNAdvancedProperties;

// 1 while the settings dialog runs (from just before its modal loop until it is destroyed): the
// host-array binding then reads array names as variables of the running dialog. A dialog opened
// while another runs gives the other's flag back when it is destroyed.
extern uint8_t gAdvancedPropertiesDialogOpen;

// The 'STR#' list whose item 1 is the dialog's window title.
constexpr int16_t kSettingsDialogStringList = 15027;

class CAPDialog : public CDialog {
 public:
  // The dialog on form "Vintra" for the object name and the working copy, both the caller's,
  // which must outlive the dialog.
  CAPDialog(const XF::UString* objectName, VNAdvancedProperties* settings);
  ~CAPDialog() override;

  // Placement code 0 (the host's window mode decides), the form variables, then the base.
  void PrepareWindow() override;
  // Item 1 of 'STR#' list 15027, loaded on first request.
  const XF::UString& GetTitle() override;

  // Writes the object name, the version, the notice and "vn_Clear_AP" 0 (never read back)
  // and the 77 exchanged settings into the form: int16 settings widened with their sign, byte
  // flags as 0 to 255.
  void PutVariables();
  // Reads the 77 settings back into the working copy: an int16 setting keeps the low 16 bits of
  // the form's longint, a byte flag the low 8 bits; a name the form does not answer keeps its
  // value.
  void GetVariables();

 private:
  XF::UString mTitle;
  const XF::UString* mObjectName;
  VNAdvancedProperties* mSettings;
  uint8_t mOuterDialogOpen;
};
