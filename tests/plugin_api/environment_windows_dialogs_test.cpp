// Environment queries, windows and standard dialogs, host dialogs and pasteboards: the selector,
// the error rule and the block fields each wrapper sends and reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "FakeHeap.h"
#include "FakeHost.h"
#include "HostCall.h"
#include "WireTable.h"

namespace {

// Checks wrappers by playing the host: a test's handler writes answers into the call block, and
// the recorded calls show which selector and fields the wrapper sent. Wrappers() feeds one table
// of selectors and error rules to CheckRuleTable, and the tests after it look at single fields,
// packed numbers, text outputs and failures. Fields of the block are reused for different meanings
// from call to call, so many checks are about which place a value travels in. The globals here are
// plain arguments; kRef is only an address to recognise again.
char16_t gText[] = u"abc";
char16_t gOut[256];
int gThing;
void* const kRef = &gThing;
const char gBytes[4] = {1, 2, 3, 4};

// One row per wrapper: its name, the selector it must send, what it does to the error code, and a
// call to run. The rule has to match the wrapper: PA_SetPasteboardData is Cleared and leaves
// sErrorCode at 0 after a host error of -50, while PA_GetDragAndDropVariable is HostError and
// leaves the -50.
std::vector<WrapperCase> Wrappers() {
  const PA_AreaRect rect{1, 2, 3, 4};
  // A selector alone does not fix the rule. PA_GetWindowFocused and PA_IsWindowFocused both send
  // -420, yet the first clears the error and the second keeps the host's.
  return {
      {"PA_GetTKVersion", -56, Rule::Cleared, [] { PA_GetTKVersion(); }},
      {"PA_IsTKClient", -56, Rule::Cleared, [] { PA_IsTKClient(); }},
      {"PA_GetStructureName", -56, Rule::Cleared, [] { PA_GetStructureName(gOut); }},
      {"PA_SetMessagesStatus", -57, Rule::Cleared, [] { PA_SetMessagesStatus(1); }},
      {"PA_SetThermometerRect", -121, Rule::HostError, [rect] { PA_SetThermometerRect(rect); }},
      {"PA_GetApplicationFullPath", -335, Rule::Cleared, [] { PA_GetApplicationFullPath(); }},
      {"PA_GetStructureFullPath", -411, Rule::Cleared, [] { PA_GetStructureFullPath(); }},
      {"PA_GetTKPreferencesFilePath", -115, Rule::Untouched,
       [] { PA_GetTKPreferencesFilePath(); }},
      {"PA_GetTKfolder", -427, Rule::Cleared, [] { PA_GetTKfolder(2, 1); }},
      {"PA_FindPackage", -64, Rule::Cleared, [] { PA_FindPackage(3); }},
      {"PA_PackageInfo", -169, Rule::Cleared,
       [] { PA_PackageInfo(1, nullptr, nullptr, nullptr, nullptr, nullptr); }},
      {"PA_QuitTK", -136, Rule::Cleared, [] { PA_QuitTK(); }},
      {"PA_GetPlatformInterface", -164, Rule::Cleared, [] { PA_GetPlatformInterface(); }},
      {"PA_GetToolBarInfo", -178, Rule::Cleared, [] { PA_GetToolBarInfo(nullptr, nullptr); }},
      {"PA_ShowHideToolBar", -179, Rule::Cleared, [] { PA_ShowHideToolBar(1); }},
      {"PA_GetTipsEnabled", -256, Rule::Cleared, [] { PA_GetTipsEnabled(); }},
      {"PA_SetTipsEnabled", -257, Rule::Cleared, [] { PA_SetTipsEnabled(1); }},
      {"PA_CheckFreeStack", -255, Rule::HostError, [] { PA_CheckFreeStack(100); }},
      {"PA_GetTKHInstance", -432, Rule::Cleared, [] { PA_GetTKHInstance(); }},
      {"PA_SetPluginWindowTitle", -66, Rule::HostError,
       [] { PA_SetPluginWindowTitle(kRef, gText); }},
      {"PA_OpenPluginWindow", -67, Rule::Cleared,
       [rect] { PA_OpenPluginWindow(gText, gText, rect); }},
      {"PA_ClosePluginWindow", -68, Rule::Cleared, [] { PA_ClosePluginWindow(kRef); }},
      {"PA_GetHWND", -161, Rule::HostError, [] { PA_GetHWND(kRef); }},
      {"PA_CloseWindow", -380, Rule::Cleared, [] { PA_CloseWindow(kRef); }},
      {"PA_SetWindowFocusable", -418, Rule::Cleared, [] { PA_SetWindowFocusable(kRef, 1); }},
      {"PA_IsWindowFocusable", -419, Rule::HostError, [] { PA_IsWindowFocusable(kRef); }},
      {"PA_GetWindowFocused", -420, Rule::Cleared, [] { PA_GetWindowFocused(); }},
      {"PA_IsWindowFocused", -420, Rule::HostError, [] { PA_IsWindowFocused(kRef); }},
      {"PA_SetWindowFocused", -421, Rule::Cleared, [] { PA_SetWindowFocused(kRef); }},
      {"PA_SetPluginAreaClipMode", -597, Rule::HostError,
       [] { PA_SetPluginAreaClipMode(kRef, 1); }},
      {"PA_UpdateVariables", -65, Rule::Cleared, [] { PA_UpdateVariables(); }},
      {"PA_GetCurrentPage", -80, Rule::HostError, [] { PA_GetCurrentPage(); }},
      {"PA_GetCurrentTEHandle", -81, Rule::Cleared, [] { PA_GetCurrentTEHandle(); }},
      {"PA_GotoArea", -306, Rule::Cleared, [] { PA_GotoArea(gText); }},
      {"PA_UpdateEditMenu", -307, Rule::Cleared, [] { PA_UpdateEditMenu(1, 0, 0, 0, 0, 0, 1); }},
      {"PA_GetWebTimeOut", -177, Rule::Cleared, [] { PA_GetWebTimeOut(); }},
      {"PA_InstallWordelSpeller", -183, Rule::Cleared, [] { PA_InstallWordelSpeller(kRef); }},
      {"PA_AboutDialog", -220, Rule::Untouched, [] { PA_AboutDialog(); }},
      {"PA_Alert", -249, Rule::Cleared, [] { PA_Alert(gText, 0); }},
      {"PA_Confirm", -250, Rule::Cleared, [] { PA_Confirm(gText, 0); }},
      {"PA_Request", -407, Rule::Cleared, [] { PA_Request(kRef, kRef, kRef, kRef); }},
      {"PA_MethodEditor", -423, Rule::HostError, [] { PA_MethodEditor(gText, 3); }},
      {"PA_NewDialog", -200, Rule::Cleared, [] { PA_NewDialog(); }},
      {"PA_OpenDialog", -201, Rule::Cleared, [] { PA_OpenDialog(kRef, gText, gText, 1); }},
      {"PA_ModalDialog", -203, Rule::Untouched, [] { PA_ModalDialog(kRef, gOut); }},
      {"PA_CloseDialog", -202, Rule::Cleared, [] { PA_CloseDialog(kRef); }},
      {"PA_DialTKSetLong", -208, Rule::Cleared, [] { PA_DialTKSetLong(kRef, gText, 1); }},
      {"PA_DialTKGetReal", -209, Rule::Cleared, [] { PA_DialTKGetReal(kRef, gText); }},
      {"PA_DialTKSetEnterable", -251, Rule::Untouched,
       [] { PA_DialTKSetEnterable(kRef, gText, 1); }},
      {"PA_DialTKCancelValidate", -425, Rule::Cleared, [] { PA_DialTKCancelValidate(kRef, 1); }},
      {"PA_GetDragAndDropPasteboard", -631, Rule::Cleared,
       [] { PA_GetDragAndDropPasteboard(5); }},
      {"PA_IsPasteboardDataAvailable", -621, Rule::Cleared,
       [] { PA_IsPasteboardDataAvailable(kRef, gText); }},
      {"PA_GetPasteboardData", -622, Rule::Cleared, [] { PA_GetPasteboardData(kRef, gText); }},
      {"PA_GetPasteboardDataSize", -623, Rule::Cleared,
       [] { PA_GetPasteboardDataSize(kRef, gText); }},
      {"PA_SetPasteboardData", -624, Rule::Cleared,
       [] { PA_SetPasteboardData(kRef, gText, gBytes, 4); }},
      {"PA_DragAndDrop", -180, Rule::Cleared, [] { PA_DragAndDrop(1, 2, 1, 9); }},
      {"PA_GetDragAndDropVariable", -635, Rule::HostError,
       [] {
         PA_DragInfoBlock r{};
         PA_GetDragAndDropVariable(r, nullptr);
       }},
  };
}

// Each output, given a buffer filled with '#', writes a text of 3 units and its terminator and
// nothing after them.
void ExpectThreeUnitsAndNothingAfter(const std::vector<std::function<void(char16_t*)>>& outputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    char16_t buffer[256];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    outputs[i](buffer);
    EXPECT_EQ(std::u16string(buffer).size(), 3u) << i;
    // Units 0 to 2 hold the text and unit 3 its terminator, so the filler must be intact from unit
    // 4. A failed ASSERT returns from this helper only, leaving the remaining outputs unchecked
    // while the calling test goes on.
    for (size_t k = 4; k < std::size(buffer); ++k) ASSERT_EQ(buffer[k], u'#') << i << " unit " << k;
  }
}

TEST(HostServices, EachWrapperKeepsWhatItsRuleSays) { CheckRuleTable(Wrappers()); }

TEST(Environment, FlagsComeFromOneFastAnswer) {
  FakeHost host;
  int64_t flags = 0;
  // param3 tells the two kinds of question apart: "FAST" asks for numbers, anything else for
  // names. Answering each kind in its own branch shows up a wrapper that asks the wrong one, as
  // its fields would stay unanswered.
  host.handler = [&](int32_t, HostCallBlock& b) {
    if (b.param3 == FourCharCode("FAST")) {
      b.param1 = flags;
      // The version is only the low part of the answer: 0x123400001400 must come back as 0x1400.
      b.param2 = 0x123400001400;
      b.handle = tkpa::ParamPointer<void>(int64_t{1} << 30);
    } else {
      tkpa::PutText(b.text1, u"Structure");
      tkpa::PutText(b.text2, u"Data");
    }
  };
  // One row gives the bits and what each query makes of them. With 1 << 26 the client query is
  // true and the mono query false; mono holds only where neither the client bit 26 nor the server
  // bit 25 is set. PA_IsCompiled reads bit 23 for an argument of 1 and bit 27 for 0, so the two
  // answers are independent.
  struct Row {
    int64_t flags;
    bool compiledTrue, compiledFalse, client, server, mono, web, messages;
  } rows[] = {
      {0, false, false, false, false, true, false, false},
      {1 << 23, true, false, false, false, true, false, false},
      {1 << 27, false, true, false, false, true, false, false},
      {1 << 26, false, false, true, false, false, false, false},
      {1 << 25, false, false, false, true, false, false, false},
      {(1 << 24) | (1 << 28), false, false, false, false, true, true, true},
  };
  for (const Row& r : rows) {
    // The handler captured flags by reference, so this assignment changes what the host answers
    // for the coming calls.
    flags = r.flags;
    EXPECT_EQ(PA_IsCompiled(1), r.compiledTrue) << r.flags;
    EXPECT_EQ(PA_IsCompiled(0), r.compiledFalse) << r.flags;
    EXPECT_EQ(PA_IsTKClient(), r.client) << r.flags;
    EXPECT_EQ(PA_IsTKServer(), r.server) << r.flags;
    EXPECT_EQ(PA_IsTKMono(), r.mono) << r.flags;
    EXPECT_EQ(PA_IsWebProcess(), r.web) << r.flags;
    EXPECT_EQ(PA_GetMessagesStatus(), r.messages) << r.flags;
  }
  EXPECT_EQ(PA_GetTKVersion(), 0x1400);
  EXPECT_TRUE(PA_IsDatabaseLocked());
  char16_t name[256];
  PA_GetStructureName(name);
  EXPECT_EQ(std::u16string(name), u"Structure");
  EXPECT_EQ(Val(host.last().sent.param3), 0);  // names are never asked with "FAST"
  PA_GetDataName(name);
  EXPECT_EQ(std::u16string(name), u"Data");
}

TEST(Environment, BlockInputsAndOutputs) {
  FakeHost host;
  // The rectangle lists top before left, but the host gets left first: {1, 2, 3, 4} is sent as 2,
  // 1, 4, 3.
  PA_SetThermometerRect(PA_AreaRect{1, 2, 3, 4});
  EXPECT_EQ(Val(host.last().sent.param1), 2);  // left, top, right, bottom
  EXPECT_EQ(Val(host.last().sent.param2), 1);
  EXPECT_EQ(Val(host.last().sent.param3), 4);
  EXPECT_EQ(Val(host.last().sent.param4), 3);
  PA_GetTKfolder(7, 1);
  EXPECT_EQ(Val(host.last().sent.param1), 7);
  EXPECT_EQ(Val(host.last().sent.param2), 1);
  EXPECT_EQ(Val(host.last().sent.param3), FourCharCode("GTKF"));
  host.handler = [](int32_t, HostCallBlock& b) {
    // The answers are wider than some of the outputs. 0x10005 becomes 5 in an int16_t and 0x20009
    // becomes 9, while PA_GetCenturyInfo, with its int32_t outputs, returns 0x10005 whole.
    b.param1 = 0x10005;
    b.param2 = 0x7;
    b.param4 = 0x20009;
    b.handle = tkpa::ParamPointer<void>(0x44);
    tkpa::PutText(b.text1, u"pkg");
  };
  int16_t a = 0, d = 0;
  int64_t b = 0, c = 0;
  char16_t name[256];
  PA_PackageInfo(2, &a, &b, &c, &d, name);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(c, 0x44);
  EXPECT_EQ(d, 9);
  EXPECT_EQ(std::u16string(name), u"pkg");
  // The starting 9 differs from the expected 5, so an output that was never written cannot pass.
  uint8_t shown = 9;
  int16_t height = 0;
  PA_GetToolBarInfo(&shown, &height);
  EXPECT_EQ(shown, 5);
  EXPECT_EQ(height, 7);
  int32_t c1 = 0, c2 = 0;
  PA_GetCenturyInfo(&c1, &c2);
  EXPECT_EQ(c1, 0x10005);
  EXPECT_EQ(c2, 7);
}

// The names the environment queries copy out end at their terminator, as every text output of
// the layer does: nothing after the 0 is written.
TEST(Environment, NamesWriteUpToTheTerminatorOnly) {
  FakeHost host;
  host.handler = [](int32_t, HostCallBlock& b) {
    tkpa::PutText(b.text1, u"one");
    tkpa::PutText(b.text2, u"two");
  };
  // The two name queries read different fields of the same answer, text1 and text2, so both are
  // filled with texts of equal length and one helper can check them all.
  const std::vector<std::function<void(char16_t*)>> outputs = {
      [](char16_t* out) { PA_GetStructureName(out); },
      [](char16_t* out) { PA_GetDataName(out); },
      [](char16_t* out) { PA_PackageInfo(1, nullptr, nullptr, nullptr, nullptr, out); },
  };
  ExpectThreeUnitsAndNothingAfter(outputs);
}

// Rectangles at the edges of the int16 range: the pair is an int32 sum that wraps as the host's
// own 32-bit arithmetic does (-32768 * 65536 - 1 borrows past the lowest int32).
TEST(Windows, PackedRectangleAtTheInt16Limits) {
  // Each pair is first * 65536 + second. In the second row the bottom and right of -32768 give
  // -2147483648 - 32768, which wraps to 2147450880, that is INT32_MAX - 32767. In the third row 0
  // * 65536 - 1 is simply -1, with no wrap.
  const struct {
    PA_AreaRect rect;
    int64_t param1;
    int64_t param2;
  } cases[] = {
      {{-32768, -1, 32767, 32767}, INT32_MAX, 32767 * 65536 + 32767},
      {{-32768, 0, -32768, -32768}, INT32_MIN, INT32_MAX - 32767},
      {{32767, -32768, 0, -1}, 32767 * 65536 - 32768, -1},
  };
  for (const auto& c : cases) {
    FakeHost host;
    PA_OpenPluginWindow(u"a", u"b", c.rect);
    EXPECT_EQ(Val(host.last().sent.param1), c.param1);
    EXPECT_EQ(Val(host.last().sent.param2), c.param2);
  }
}

TEST(Windows, PackedRectangleAndTextPlaces) {
  FakeHost host;
  host.handler = [](int32_t, HostCallBlock& b) { b.handle = kRef; };
  // The texts change places on the way: the first argument travels in text2 and the second in
  // text1.
  EXPECT_EQ(PA_OpenPluginWindow(u"first", u"second", PA_AreaRect{1, -2, 3, 4}), kRef);
  EXPECT_EQ(std::u16string(host.last().sent.text2), u"first");
  EXPECT_EQ(std::u16string(host.last().sent.text1), u"second");
  // Top 1 and left -2 give 65536 - 2 = 65534. Joining the halves with a bitwise or would give
  // another number, because the sign bits of -2 would cover the high half.
  EXPECT_EQ(Val(host.last().sent.param1), 65536 - 2);  // the negative low half borrows
  EXPECT_EQ(Val(host.last().sent.param2), 3 * 65536 + 4);

  PA_NewWindow(PA_AreaRect{1, 2, 3, 4}, 8, -5, u"t", 1);
  // The first recorded call belongs to PA_OpenPluginWindow. PA_NewWindow adds two, in this order:
  // -357 with the number 8, then -379 with the remaining numbers and the title.
  ASSERT_EQ(host.calls.size(), 3u);
  EXPECT_EQ(host.calls[1].selector, -357);
  EXPECT_EQ(Val(host.calls[1].sent.param1), 8);
  EXPECT_EQ(host.calls[2].selector, -379);
  EXPECT_EQ(Val(host.calls[2].sent.param2), -5);
  EXPECT_EQ(Val(host.calls[2].sent.param3), 1);
  EXPECT_EQ(std::u16string(host.calls[2].sent.text1), u"t");

  // The "<>" in front is taken off the name and reported as 1 in param1 instead; a plain name
  // sends 0.
  PA_GotoArea(u"<>var");
  EXPECT_EQ(std::u16string(host.last().sent.text1), u"var");
  EXPECT_EQ(Val(host.last().sent.param1), 1);
  PA_GotoArea(u"plain");
  EXPECT_EQ(Val(host.last().sent.param1), 0);
  // Each argument becomes one bit, the first in bit 0 and the seventh in bit 6. The pattern 1, 0,
  // 1, 0, 0, 0, 1 is not symmetric, so a reversed order would give 0b1010001 and fail.
  PA_UpdateEditMenu(1, 0, 1, 0, 0, 0, 1);
  EXPECT_EQ(Val(host.last().sent.param1), 0b1000101);
}

TEST(Windows, WebContextAnswersItsNumbersAndTextUpToTheTerminator) {
  FakeHost host;
  host.handler = [](int32_t, HostCallBlock& b) {
    b.param1 = -7;
    b.param2 = 8;
    tkpa::PutText(b.text1, u"ctx");
  };
  int32_t first = 0, second = 0;
  char16_t buffer[256];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  PA_GetWebContext(&first, &second, buffer);
  EXPECT_EQ(host.last().selector, -176);
  EXPECT_EQ(first, -7);
  EXPECT_EQ(second, 8);
  EXPECT_EQ(std::u16string(buffer), u"ctx");
  // Nothing past the terminator is written: a buffer sized for the text is enough.
  for (size_t k = 4; k < std::size(buffer); ++k) ASSERT_EQ(buffer[k], u'#') << k;
  // Each output may be null; the call then just skips it.
  PA_GetWebContext(nullptr, nullptr, nullptr);
}

TEST(Windows, StandardDialogs) {
  FakeHost host;
  std::u16string longText(300, u'x');
  // Only the low byte of param2 decides. 0x100 is not zero as a whole number but has a low byte of
  // 0, so the answer must be false.
  host.handler = [](int32_t, HostCallBlock& b) { b.param2 = 0x100; };  // low byte 0
  EXPECT_FALSE(PA_Confirm(longText.c_str(), 4));
  // A text of 300 units is cut to 127 before it is sent.
  EXPECT_EQ(std::u16string(host.last().sent.text1).size(), 127u);
  EXPECT_EQ(Val(host.last().sent.param1), 4);
  PA_CharAlert("a\xE9", 0);
  const std::u16string widened(host.last().sent.text1);
  // The byte 0xE9 is widened as a signed char, so it becomes 0xFFE9 and not 0x00E9. Code that
  // compares these texts has to expect the sign extension.
  EXPECT_EQ(widened, (std::u16string{u'a', char16_t(0xFFE9)}));

  PA_Unistring formula{3, gText, 0, 0};
  // The host changes the length in the block even though it answers 0. The caller's formula must
  // still keep its length of 3, so the copy back has to depend on param1.
  host.handler = [](int32_t, HostCallBlock& b) {
    b.param1 = 0;
    b.unistring.length = 9;
  };
  EXPECT_FALSE(PA_FormulaEditor(2, &formula));
  EXPECT_EQ(formula.length, 3);  // cancelled: untouched
  host.handler = [](int32_t, HostCallBlock& b) {
    b.param1 = 1;
    b.unistring.length = 9;
  };
  EXPECT_TRUE(PA_FormulaEditor(2, &formula));
  EXPECT_EQ(formula.length, 9);
  EXPECT_EQ(Val(host.last().sent.table), 2);
}

TEST(Dialogs, ModalDialogAnswers) {
  FakeHost host;
  // Cancel is tested before validate: when both flags are set the answer is 2, just as for cancel
  // alone.
  struct Row {
    uint8_t cancel, validate;
    int16_t answer;
  } rows[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 2}};
  for (const Row& r : rows) {
    host.handler = [r](int32_t, HostCallBlock& b) {
      b.option1 = r.cancel;
      b.option2 = r.validate;
      tkpa::PutText(b.text2, u"bOK");
    };
    char16_t last[256];
    EXPECT_EQ(PA_ModalDialog(kRef, last), r.answer);
    EXPECT_EQ(std::u16string(last), u"bOK");
    EXPECT_EQ(Val(host.last().sent.param1), tkpa::PointerParam(kRef));
    EXPECT_EQ(Val(host.last().sent.param3), sBinaryFormat);
  }
}

// Every text that a dialog function copies out ends at its terminator: a buffer sized for the
// text is enough, and nothing after the 0 is written.
TEST(Dialogs, TextOutputsWriteUpToTheTerminatorOnly) {
  FakeHost host;
  host.handler = [](int32_t, HostCallBlock& b) {
    tkpa::PutText(b.text1, u"one");
    tkpa::PutText(b.text2, u"two");
  };
  // Takes whichever PA_DialTKGetDragInfo text is not being checked. The two rows for that function
  // swap the buffers, so both of its text outputs get tested.
  char16_t other[256];
  const std::vector<std::function<void(char16_t*)>> outputs = {
      [](char16_t* out) { PA_ModalDialog(kRef, out); },
      [](char16_t* out) { PA_DialTKGetString(kRef, u"v", out); },
      [](char16_t* out) { PA_DialTKGetArrayString(kRef, u"v", out, 1); },
      [](char16_t* out) { PA_DialTKGetLastObject(kRef, out); },
      [&](char16_t* out) {
        PA_DialTKGetDragInfo(kRef, out, nullptr, nullptr, nullptr, other, nullptr, nullptr);
      },
      [&](char16_t* out) {
        PA_DialTKGetDragInfo(kRef, other, nullptr, nullptr, nullptr, out, nullptr, nullptr);
      },
  };
  ExpectThreeUnitsAndNothingAfter(outputs);
}

TEST(Dialogs, OpenAndVariableFieldPlaces) {
  FakeHost host;
  // Starts at -1 so that the later 0 proves the handler read a real cell. When no value is passed,
  // param2 still carries an address, and the host finds 0 there.
  int64_t cell = -1;
  host.handler = [&](int32_t s, HostCallBlock& b) {
    if (s == -201) cell = *tkpa::ParamPointer<int64_t>(b.param2);
  };
  PA_OpenDialog(kRef, u"Form", u"Title", 1);
  // A reference into the recorded call, so all reads through it come before the next wrapper call
  // records another block.
  const auto& open = host.last().sent;
  EXPECT_EQ(Val(open.param4), tkpa::PointerParam(kRef));
  EXPECT_EQ(std::u16string(open.text1), u"Form");
  EXPECT_EQ(std::u16string(open.text2), u"Title");
  EXPECT_EQ(Val(open.option1), 1);
  EXPECT_EQ(Val(open.option2), 0);
  EXPECT_EQ(Val(open.param3), 5);
  EXPECT_EQ(Val(open.shortValue), 1);
  EXPECT_EQ(Val(open.longValue), 0x36353635);
  EXPECT_EQ(cell, 0);

  // The value goes in text1 and the variable's name in text2. Swapping them would address a
  // variable named "value".
  PA_DialTKSetString(kRef, u"vName", u"value");
  EXPECT_EQ(std::u16string(host.last().sent.text1), u"value");
  EXPECT_EQ(std::u16string(host.last().sent.text2), u"vName");
  // Both minimum setters send -252, and param2 tells the host which fields to read: 1 here for the
  // real, 4 below for the date.
  PA_DialTKSetMin(kRef, u"v", 2.5);
  EXPECT_EQ(host.last().selector, -252);
  EXPECT_EQ(Val(host.last().sent.param2), 1);
  EXPECT_EQ(Val(host.last().sent.real), 2.5);
  PA_DialTKSetMinDate(kRef, u"v", 3, 4, 2020);
  EXPECT_EQ(host.last().selector, -252);
  EXPECT_EQ(Val(host.last().sent.param2), 4);
  EXPECT_EQ(Val(host.last().sent.year), 2020);
  PA_DialTKCancelValidate(kRef, 1);
  EXPECT_EQ(Val(host.last().sent.handle), kRef);
  // The argument of 1 reaches the host as 0 in param1.
  EXPECT_EQ(Val(host.last().sent.param1), 0);
  PA_DialTKSetAreaHandler(kRef, u"a", 0x1234567890, kRef);
  // The 64-bit handler value is cut to its low 32 bits: 0x1234567890 is sent as 0x34567890.
  EXPECT_EQ(Val(host.last().sent.longValue), 0x34567890);
  EXPECT_EQ(Val(host.last().sent.param2), 6642);

  host.handler = [](int32_t s, HostCallBlock& b) {
    // Only -261 gets a dialog reference, so the lookup by window passes only if it uses that
    // selector. The address of cell merely stands for a window here.
    if (s == -261) b.param1 = tkpa::PointerParam(kRef);
    b.day = 1;
    b.month = 2;
    b.year = 3;
  };
  EXPECT_EQ(PA_DialTKDialTKFromWindow(&cell), kRef);
  EXPECT_EQ(Val(host.last().sent.param2), tkpa::PointerParam(&cell));
  int16_t day = 0, year = 0;
  // The null month shows that single date parts can be left out while day and year are still
  // filled.
  PA_DialTKGetDate(kRef, u"d", &day, nullptr, &year);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(year, 3);

  host.handler = [](int32_t, HostCallBlock& b) {
    // Two 16-bit numbers share one field: 7 << 16 | 8 comes back as 7 from the high half and 8
    // from the low half. param4 is split in the same way into 5 and 6, while param3 is returned
    // whole.
    b.param2 = (int64_t{7} << 16) | 8;
    b.param3 = 99;
    b.param4 = (int64_t{5} << 16) | 6;
    tkpa::PutText(b.text1, u"second");
    tkpa::PutText(b.text2, u"first");
  };
  char16_t first[256], second[256];
  int16_t a = 0, bb = 0, d = 0, e = 0;
  int64_t c = 0;
  // The first text output is read from text2 and the second from text1, the reverse of their
  // numbering.
  PA_DialTKGetDragInfo(kRef, first, &a, &bb, &c, second, &d, &e);
  EXPECT_EQ(std::u16string(first), u"first");
  EXPECT_EQ(std::u16string(second), u"second");
  EXPECT_EQ(a, 7);
  EXPECT_EQ(bb, 8);
  EXPECT_EQ(c, 99);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(e, 6);

  // Clears the record so that the count of two covers PA_DialTKHighlightText alone. It first sends
  // -416 and then -428, which carries the end of the selection in param3.
  host.calls.clear();
  host.handler = [](int32_t, HostCallBlock&) {};
  // A leftover error of 4 must be gone afterwards, even though the host reports nothing.
  sErrorCode = 4;
  PA_DialTKHighlightText(kRef, u"v", 2, 5);
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[0].selector, -416);
  EXPECT_EQ(host.calls[1].selector, -428);
  EXPECT_EQ(Val(host.calls[1].sent.param3), 5);
  EXPECT_EQ(sErrorCode, 0);
}

// A variable the host does not hand back (a closed dialog, a name the form lacks) reads as
// undefined, never as a variable of kind 0 (an older text kind).
TEST(Dialogs, AnUnansweredVariableIsUndefined) {
  FakeHost host;
  PA_VarBlock* filled = nullptr;
  host.handler = [&](int32_t, HostCallBlock& b) {
    // The host fills the wrapper's own record through handle. Here it leaves the record alone and
    // only reports an error, so the result shows what the wrapper had put there before the call.
    filled = static_cast<PA_VarBlock*>(b.handle);
    b.error = -50;
  };
  const PA_VarBlock refused = PA_DialTKGetVariable(kRef, u"vMissing");
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(Val(refused.kind), eVK_Undefined);
  PA_VarBlock zero = UndefinedVarBlock();
  // Compares all bytes, so the value and the other fields must match a fresh undefined record too,
  // not just the kind.
  EXPECT_EQ(std::memcmp(&refused, &zero, sizeof zero), 0);

  // The counterpart: a record the host does fill has to come back with its kind and value, not be
  // replaced by the undefined one.
  host.handler = [](int32_t, HostCallBlock& b) {
    auto* record = static_cast<PA_VarBlock*>(b.handle);
    record->kind = eVK_Longint;
    record->value.longint = 42;
  };
  const PA_VarBlock answered = PA_DialTKGetVariable(kRef, u"vCount");
  EXPECT_EQ(Val(answered.kind), eVK_Longint);
  EXPECT_EQ(Val(answered.value.longint), 42);
}

// A dragged variable the host does not hand back (nothing dragged, a record of another drag) reads
// as undefined, never as a variable of kind 0 (an older text kind), and its index as 0.
TEST(DragAndDrop, AnUnansweredDragVariableIsUndefined) {
  FakeHost host;
  PA_VarBlock* filled = nullptr;
  host.handler = [&](int32_t, HostCallBlock& b) {
    filled = static_cast<PA_VarBlock*>(b.handle);
    b.error = -50;
  };
  PA_DragInfoBlock drag{};
  // Starts at -1, so the 0 after the refused call shows that the wrapper wrote the index.
  int32_t index = -1;
  const PA_VarBlock refused = PA_GetDragAndDropVariable(drag, &index);
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(sErrorCode, -50);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(Val(refused.kind), eVK_Undefined);
  // Checks the public query as well, since callers that ask for the kind through it must not be
  // told that a refused drag is a text.
  EXPECT_NE(PA_GetVariableKind(refused), eVK_Text);

  host.handler = [](int32_t, HostCallBlock& b) {
    auto* record = static_cast<PA_VarBlock*>(b.handle);
    record->kind = eVK_Longint;
    record->value.longint = 42;
    b.param1 = 3;
  };
  const PA_VarBlock answered = PA_GetDragAndDropVariable(drag, &index);
  EXPECT_EQ(sErrorCode, 0);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(Val(answered.kind), eVK_Longint);
  EXPECT_EQ(Val(answered.value.longint), 42);
}

TEST(Pasteboards, SetAnswersSuccessOnlyWithoutAHostError) {
  FakeHost host;
  // Captured by reference, so setting it to -50 further down changes the same handler's answer.
  int16_t hostError = 0;
  host.handler = [&](int32_t, HostCallBlock& b) { b.error = hostError; };
  EXPECT_TRUE(PA_SetPasteboardData(kRef, u"kind", gBytes, 4));
  // The caller's bytes go in handle and the pasteboard itself in pointer1, the reverse of what the
  // field names suggest.
  EXPECT_EQ(Val(host.last().sent.handle), static_cast<const void*>(gBytes));
  EXPECT_EQ(Val(host.last().sent.param2), 4);
  EXPECT_EQ(Val(host.last().sent.pointer1), kRef);
  EXPECT_EQ(std::u16string(host.last().sent.text1), u"kind");
  hostError = -50;
  EXPECT_FALSE(PA_SetPasteboardData(kRef, u"kind", gBytes, 4));
  // The host's error does not reach sErrorCode, so the false result is the caller's only sign that
  // storing failed.
  EXPECT_EQ(sErrorCode, 0);

  host.handler = [](int32_t, HostCallBlock& b) {
    // The host hands back a pointer and an error together. The error decides: the pointer is
    // dropped and the result is null.
    b.pointer2 = kRef;
    b.error = -1;
  };
  EXPECT_EQ(PA_GetDragAndDropPasteboard(3), nullptr);
  host.handler = [](int32_t, HostCallBlock& b) { b.pointer2 = kRef; };
  EXPECT_EQ(PA_GetDragAndDropPasteboard(3), kRef);
  // The number 3 travels in a pointer field; it is a value, not an address to follow.
  EXPECT_EQ(Val(host.last().sent.pointer1), tkpa::ParamPointer<void>(3));
}

// Only an answer of exactly 1 means the data is there: any other value the host leaves in
// param2 reads as "not available".
TEST(Pasteboards, AvailabilityIsTrueOnlyForAnAnswerOf1) {
  FakeHost host;
  // 0x100000001 has 1 in its low 32 bits, so it would pass if the answer were narrowed before the
  // comparison. The test needs all 64 bits compared.
  const struct {
    int64_t answer;
    bool available;
  } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {0x100000001, false}};
  for (const auto& c : cases) {
    host.handler = [&c](int32_t, HostCallBlock& b) { b.param2 = c.answer; };
    EXPECT_EQ(PA_IsPasteboardDataAvailable(kRef, u"kind"), c.available) << c.answer;
  }
}

TEST(DragAndDrop, StartSendsTheValueByAddressAndTheFlag) {
  FakeHost host;
  int64_t seen = 0;
  // Reads the value during the call, because param1 holds its address and the variable behind it
  // may be gone once the wrapper returns.
  host.handler = [&](int32_t, HostCallBlock& b) { seen = *tkpa::ParamPointer<int64_t>(b.param1); };
  PA_DragAndDrop(10, 20, 1, 0x77);
  EXPECT_EQ(seen, 0x77);
  // The flag is sent as 0 when the caller passes 1 and as -1 when it passes 0.
  EXPECT_EQ(Val(host.last().sent.param2), 0);
  EXPECT_EQ(Val(host.last().sent.param3), 10);
  EXPECT_EQ(Val(host.last().sent.param4), 20);
  EXPECT_EQ(Val(host.last().sent.longValue), 1024);
  PA_DragAndDrop(10, 20, 0, 0x77);
  EXPECT_EQ(Val(host.last().sent.param2), -1);
}


// The picture travels as a handle holding a copy of the caller's bytes; the conversions free it
// after the call, the editor hands it to the host. When no copy can be made (the host gives no
// memory), no call is made: an editor opened on no picture would answer a picture that replaces
// the caller's, a conversion of nothing would answer as if it had run.
TEST(PictureConversion, ThePictureTravelsAsACopyAndNoCopyMeansNoCall) {
  const char picture[] = "PNG-BYTES";
  // The calls pass a length of 9, which leaves out the array's terminator, so the copy has to go
  // by length and not by the size of the array.
  const struct {
    const char* name;
    int32_t selector;
    int64_t request;  // param2
    int64_t format;   // param3
    bool freed;       // the conversions free the handle, the editor hands it over
    std::function<int64_t()> call;
  } cases[] = {
      {"PA_ConvertPicture", -254, 0x5154494D, 12, true,
       [&] { return PA_ConvertPicture(picture, 9, 12); }},
      {"PA_PictureToGIF", -254, 0x47494620, 0, true, [&] { return PA_PictureToGIF(picture, 9); }},
      {"PA_PictureToEMF", -254, 0x454D4620, 0, true, [&] { return PA_PictureToEMF(picture, 9); }},
      {"PA_PictureEditor", -402, 0, 0, false, [&] { return PA_PictureEditor(u"t", picture, 9); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool memory : {true, false}) {
      // A new heap for each round, so handles from an earlier case cannot affect the Holds check
      // at the end.
      FakeHeap heap;
      HostHandle sent = nullptr;
      int calls = 0;
      heap.other = [&](int32_t selector, HostCallBlock& b) {
        // The copy is requested first, through -424 with 5 in param1, the source address in param3
        // and its length in param4. Answering -108 here plays a host without memory.
        if (selector == -424 && b.param1 == 5) {  // FromUserData
          if (memory) {
            b.handle = heap.NewHandle(reinterpret_cast<const void*>(b.param3),
                                      static_cast<size_t>(b.param4));
          } else {
            b.error = -108;
          }
          return;
        }
        // Any other selector arriving here fails the test. A failed ASSERT leaves only this
        // handler, and the wrapper then carries on with the block as it stands.
        ASSERT_EQ(selector, c.selector);
        ++calls;
        sent = static_cast<HostHandle>(b.handle);
        ASSERT_NE(sent, nullptr);
        // The bytes are checked while the call runs, since the conversions free the handle before
        // they return.
        EXPECT_EQ(std::string(*sent, heap.SizeOf(sent)), "PNG-BYTES");
        if (selector == -254) {
          EXPECT_EQ(Val(b.param2), c.request);
          EXPECT_EQ(Val(b.param3), c.format);
        }
        b.param1 = 0x1234;
      };
      // A stale error that neither outcome may keep: success has to end with 0 and a failed copy
      // with -108.
      sErrorCode = 5;
      const int64_t answer = c.call();
      EXPECT_EQ(calls, memory ? 1 : 0);
      EXPECT_EQ(answer, memory ? 0x1234 : 0);
      EXPECT_EQ(PA_GetLastError(), memory ? 0 : -108);
      if (memory) {
        // The sent handle is gone after a conversion but still held after the editor call. Freeing
        // it there would take away a handle the host now owns, and not freeing it after a
        // conversion would leak it.
        EXPECT_EQ(heap.Holds(sent), !c.freed);
      }
    }
  }
}

}  // namespace
