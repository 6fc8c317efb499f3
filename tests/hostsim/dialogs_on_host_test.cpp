// Host dialogs through the layer, answered by the simulator's forms: form variables of every kind
// and form arrays read, written, searched and cut while the dialog is open, and what the calls
// answer once it is closed.
#include <string>
#include <vector>

#include "FormsModel.h"
#include "LayerOnHost.h"

namespace {

using namespace hostsim;

class DialogsOnHost : public LayerOnHost {
 public:
  void SetUp() override {
    LayerOnHost::SetUp();
    FormDefinition form;
    form.variables[u"vLong"] = FormValue::Long(5);
    form.variables[u"vReal"] = FormValue::Real(2.5);
    form.variables[u"vText"] = FormValue::Text(u"t\xD800");  // a lone surrogate stays as it is
    form.variables[u"vDate"] = FormValue::Date(1, 2, 2003);
    form.variables[u"vTime"] = FormValue::Time(60);
    form.variables[u"aLongs"] = FormValue::Longs({10, 20, 30});
    form.variables[u"aTexts"] = FormValue::Texts({u"a", u"b"});
    forms.DefineForm(u"Form", form);
  }
  FormsModel& forms = host.AddModel<FormsModel>();
};

TEST_F(DialogsOnHost, EveryKindIsReadAndWrittenWhileOpen) {
  forms.ScriptNextDialog({ScriptStep::Press(u"bOne"), ScriptStep::Validate()});
  PA_DialogRef dialog = PA_NewDialog();
  ASSERT_NE(PA_OpenDialog(dialog, u"Form", u"Title", 0), 0);
  EXPECT_EQ(PA_DialTKGetLong(dialog, u"vLong"), 5);
  EXPECT_EQ(PA_DialTKGetReal(dialog, u"vReal"), 2.5);
  EXPECT_EQ(PA_DialTKGetTime(dialog, u"vTime"), 60);
  char16_t buffer[256];
  PA_DialTKGetString(dialog, u"vText", buffer);
  EXPECT_EQ(std::u16string(buffer), std::u16string(u"t\xD800"));
  int16_t day = 0, month = 0, year = 0;
  PA_DialTKGetDate(dialog, u"vDate", &day, &month, &year);
  EXPECT_EQ(day * 1000000 + month * 10000 + year, 1022003);

  // A whole text variable copied to another through records: the host takes the record's text.
  PA_VarBlock text = PA_DialTKGetVariable(dialog, u"vText");
  PA_DialTKSetVariable(dialog, u"vCopy", text);
  PA_Unistring copied = PA_DialTKGetText(dialog, u"vCopy");
  EXPECT_EQ(Read(copied), std::u16string(u"t\xD800"));
  PA_DisposeUnistring(&copied);

  // A form array as a record the module owns.
  PA_VarBlock texts = PA_DialTKGetVariable(dialog, u"aTexts");
  EXPECT_EQ(Val(texts.kind), eVK_ArrayText);
  EXPECT_EQ(PA_GetArrayNbElements(texts), 2);
  EXPECT_EQ(Read(PA_GetStringInArray(texts, 1)), u"a");
  PA_ClearVariable(&texts);
  PA_DialTKGetArrayString(dialog, u"aTexts", buffer, 2);
  EXPECT_EQ(std::u16string(buffer), u"b");
  PA_Unistring past = PA_DialTKGetArrayText(dialog, u"aTexts", 9);
  EXPECT_EQ(Val(past.text), nullptr);

  EXPECT_EQ(PA_ModalDialog(dialog, buffer), 0);
  EXPECT_EQ(std::u16string(buffer), u"bOne");
  EXPECT_EQ(PA_ModalDialog(dialog, buffer), 1);
  PA_CloseDialog(dialog);
  EXPECT_TRUE(Clean());
}

// Searching a form array: the element found, from the start given (1 at the least), and -1
// when no element from there holds the value or the form has no such array.
TEST_F(DialogsOnHost, ArraysAreSearchedCutAndGrown) {
  PA_DialogRef dialog = PA_NewDialog();
  ASSERT_NE(PA_OpenDialog(dialog, u"Form", u"Title", 0), 0);
  const struct {
    int32_t value;
    int32_t start;
    int32_t found;
  } searches[] = {{20, 1, 2}, {20, 0, 2}, {20, -5, 2}, {20, 3, -1}, {30, 3, 3}, {99, 1, -1}};
  for (const auto& s : searches)
    EXPECT_EQ(PA_DialTKFindArrayLong(dialog, u"aLongs", s.value, s.start), s.found)
        << s.value << " from " << s.start;
  EXPECT_EQ(PA_DialTKFindArrayLong(dialog, u"aMissing", 20, 1), -1);
  // A real array is searched the same way (it answered the start, as if found there, before).
  PA_DialTKNewArrayReal(dialog, u"aReals");
  for (int32_t i = 1; i <= 3; ++i) PA_DialTKSetArrayReal(dialog, u"aReals", i * 1.5, i);
  for (const auto& s : searches)
    EXPECT_EQ(PA_DialTKFindArrayReal(dialog, u"aReals", s.value / 10 * 1.5, s.start), s.found)
        << s.value << " from " << s.start << " (real)";
  EXPECT_EQ(PA_DialTKFindArrayReal(dialog, u"aLongs", 1.5, 1), -1);  // no real array

  EXPECT_EQ(PA_DialTKGetArraySize(dialog, u"aLongs"), 3);
  PA_DialTKDeleteArrayElements(dialog, u"aLongs", 2, 5);  // more than there are: to the end
  EXPECT_EQ(PA_DialTKGetArraySize(dialog, u"aLongs"), 1);
  PA_DialTKSetArrayLong(dialog, u"aLongs", 7, 3);  // past the end: the array grows
  EXPECT_EQ(PA_DialTKGetArraySize(dialog, u"aLongs"), 3);
  EXPECT_EQ(PA_DialTKGetArrayLong(dialog, u"aLongs", 3), 7);
  EXPECT_EQ(PA_DialTKFindArrayLong(dialog, u"aLongs", 7, 1), 3);
  PA_CloseDialog(dialog);
  EXPECT_TRUE(Clean());
}

// A closed dialog answers nothing: reads give the preset values, and a whole variable is
// undefined.
TEST_F(DialogsOnHost, AClosedDialogAnswersThePresetValues) {
  PA_DialogRef dialog = PA_NewDialog();
  ASSERT_NE(PA_OpenDialog(dialog, u"Form", u"Title", 0), 0);
  PA_CloseDialog(dialog);
  EXPECT_EQ(PA_DialTKGetLong(dialog, u"vLong"), 0);
  EXPECT_EQ(PA_DialTKGetReal(dialog, u"vReal"), 0.0);
  EXPECT_EQ(Val(PA_DialTKGetVariable(dialog, u"vLong").kind), eVK_Undefined);
  EXPECT_EQ(sErrorCode, 0);
  EXPECT_TRUE(Clean());
}

// A whole variable set on a dialog is the host's whatever it answers: the layer clears the
// error of this call, so a module cannot tell a refusal (no name, a kind the form cannot take, a
// closed dialog) from a success and never frees what it handed over.
TEST_F(DialogsOnHost, ASetVariableTakesTheRecordWhateverTheAnswer) {
  forms.ScriptNextDialog({ScriptStep::Validate()});
  PA_DialogRef dialog = PA_NewDialog();
  ASSERT_NE(PA_OpenDialog(dialog, u"Form", u"Title", 0), 0);
  PA_DialTKSetVariable(dialog, u"", PA_DialTKGetVariable(dialog, u"vText"));
  PA_DialTKSetVariable(dialog, u"aCopy", PA_DialTKGetVariable(dialog, u"aTexts"));
  PA_DialTKSetVariable(dialog, u"vCopy", PA_DialTKGetVariable(dialog, u"vText"));
  PA_Unistring copied = PA_DialTKGetText(dialog, u"vCopy");
  EXPECT_EQ(Read(copied), u"t\xD800");
  PA_DisposeUnistring(&copied);
  PA_VarBlock late = PA_DialTKGetVariable(dialog, u"vText");
  char16_t button[256];
  EXPECT_EQ(PA_ModalDialog(dialog, button), 1);
  PA_CloseDialog(dialog);
  PA_DialTKSetVariable(dialog, u"vCopy", late);
  EXPECT_EQ(sErrorCode, 0);
  EXPECT_TRUE(Clean());
}

// Module code that the host runs during a modal step (an area event, a method) closes the
// dialog: the step answers cancelled, so the module's loop ends, and presses no button of a
// dialog that is gone; the script's later steps never run.
TEST_F(DialogsOnHost, AStepWhoseDialogClosesDuringItAnswersCancelled) {
  PA_DialogRef dialog = PA_NewDialog();
  bool later = false;
  forms.ScriptNextDialog({ScriptStep::Run([&] { PA_CloseDialog(dialog); }),
                          ScriptStep::Press(u"bOne"),
                          ScriptStep::Run([&] { later = true; }), ScriptStep::Validate()});
  ASSERT_NE(PA_OpenDialog(dialog, u"Form", u"Title", 0), 0);
  char16_t button[256] = u"kept";
  EXPECT_EQ(PA_ModalDialog(dialog, button), 2);
  EXPECT_EQ(std::u16string(button), u"");
  EXPECT_FALSE(later);
  ASSERT_EQ(forms.dialogs().size(), 1u);
  EXPECT_EQ(forms.dialogs()[0]->answers, std::vector<int16_t>{2});
  EXPECT_TRUE(Clean());  // no script ran out, nothing left open
}

}  // namespace
