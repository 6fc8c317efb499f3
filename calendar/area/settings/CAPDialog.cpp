/*
 * Moves a settings record into a form's variables and back. PrepareWindow fills the variables; the
 * record changes only when the caller runs GetVariables, so a cancelled dialog leaves it as it
 * was. Both directions walk the same table, kDialogFields, where an entry's kind selects the
 * member pointer to use.
 */
#include "area/settings/CAPDialog.h"

#include "area/settings/VNAdvancedProperties.h"
#include "area/settings/VNSettingFields.h"
#include "area/settings/VNVersion.h"

uint8_t gAdvancedPropertiesDialogOpen = 0;

namespace {

XF::UString FormName() {
  XF::UString name;
  name.SetUTF8("Vintra", -1);
  return name;
}

XF::UString Utf8Text(const char* text) {
  XF::UString out;
  out.SetUTF8(text, -1);
  return out;
}

// The plug-in's name, a space and its version.
XF::UString NameAndVersion() {
  XF::UString text = Utf8Text(kVintrelName);
  text.AppendChar(u' ');
  text.AppendUTF8(kVintrelVersion);
  return text;
}

}  // namespace

// The open flag is saved here for the destructor to put back, so the caller must set it to 1 after
// construction; set earlier, it would stay 1 once the dialog is gone.
CAPDialog::CAPDialog(const XF::UString* objectName, VNAdvancedProperties* settings)
    : CDialog(FormName()), mObjectName(objectName), mSettings(settings),
      mOuterDialogOpen(gAdvancedPropertiesDialogOpen) {
  *mStringListId = kSettingsDialogStringList;
}

CAPDialog::~CAPDialog() { gAdvancedPropertiesDialogOpen = mOuterDialogOpen; }

void CAPDialog::PrepareWindow() {
  mPositionMode = 0;
  PutVariables();
  CDialog::PrepareWindow();
}

const XF::UString& CAPDialog::GetTitle() {
  // An empty title counts as not loaded, so an empty list item is looked up again on each call.
  if (mTitle.IsEmpty()) mTitle = GetStringListItem(mStringListId, 1);
  return mTitle;
}

void CAPDialog::PutVariables() {
  SetObjectText("vn_vintrel_object_name", mObjectName != nullptr ? *mObjectName : XF::UString());
  SetObjectText("vn_version", NameAndVersion());
  SetObjectText("vn_copyright", Utf8Text(kVintrelNotice));
  for (size_t i = 0; i < kDialogFieldCount; ++i) {
    const VNDialogField& entry = kDialogFields[i];
    const VNSettingField& f = entry.field;
    switch (f.kind) {
      case VNSettingField::Kind::Byte: SetObjectLong(entry.variable, mSettings->*f.byteMember); break;
      case VNSettingField::Kind::Short: SetObjectLong(entry.variable, mSettings->*f.shortMember); break;
      case VNSettingField::Kind::Name: SetObjectText(entry.variable, mSettings->*f.nameMember); break;
    }
  }
  SetObjectLong("vn_Clear_AP", 0);
}

void CAPDialog::GetVariables() {
  for (size_t i = 0; i < kDialogFieldCount; ++i) {
    const VNDialogField& entry = kDialogFields[i];
    const VNSettingField& f = entry.field;
    switch (f.kind) {
      case VNSettingField::Kind::Byte:
        // 256 from the form becomes 0 here, and -1 becomes 255.
        mSettings->*f.byteMember = static_cast<uint8_t>(GetObjectLong(entry.variable));
        break;
      case VNSettingField::Kind::Short:
        // Going through uint16_t keeps the low 16 bits and then restores the sign: 65535 reads
        // back as -1.
        mSettings->*f.shortMember =
            static_cast<int16_t>(static_cast<uint16_t>(GetObjectLong(entry.variable)));
        break;
      case VNSettingField::Kind::Name: GetObjectText(entry.variable, mSettings->*f.nameMember); break;
    }
  }
}
