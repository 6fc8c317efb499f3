// Methods and commands called by id and number with their parameter records, methods a module
// creates, 'STR#' strings, the scripted formatting, evaluation and text conversions, and the
// handle-state byte.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ConversionModel.h"
#include "EnvironmentModel.h"
#include "LayerOnHost.h"
#include "MethodModel.h"
#include "StringListModel.h"

namespace {

using namespace hostsim;

using Calls = LayerOnHost;

TEST_F(Calls, MethodsByIdWorkOnCopiesOfTheParameters) {
  MethodModel& methods = *host.FindModel<MethodModel>();
  std::vector<uint8_t> kinds;
  methods.AddMethod(u"Describe", 7, [&kinds](MethodCall& call) {
    for (PA_VarBlock* p : call.parameters) kinds.push_back(p->kind);
    const std::u16string text = call.TextAt(0) + u"/" + std::u16string(1, u'0' + call.LongintAt(1));
    PA_SetLongintVariable(call.parameters[1], -1);  // the host's copy
    call.ReturnText(text);
  });
  EXPECT_EQ(PA_GetMethodID(u"Describe"), 7);
  PA_VarBlock parameters[2] = {};
  PA_Unistring name = Text(u"name");
  PA_SetStringVariable(&parameters[0], &name);
  PA_SetLongintVariable(&parameters[1], 4);
  PA_VarBlock result = PA_ExecuteMethodByID(7, parameters, 2);
  EXPECT_EQ(PA_GetLastError(), 0);
  EXPECT_EQ(kinds, (std::vector<uint8_t>{33, 9}));
  EXPECT_EQ(Read(result.value.text), u"name/4");
  EXPECT_EQ(PA_GetLongintVariable(parameters[1]), 4);  // the caller's record is unchanged
  // The result is the caller's: kept, the report names it; released, nothing is left.
  const TeardownReport report = host.Report();
  EXPECT_EQ(report.CountLeaks("variable"), 1u);
  EXPECT_NE(report.Text().find("Describe"), std::string::npos);
  PA_ClearVariable(&result);
  PA_ClearVariable(&parameters[0]);
  EXPECT_TRUE(Clean());

  PA_VarBlock none = PA_ExecuteMethodByID(8, nullptr, 0);
  EXPECT_EQ(Val(none.kind), 5);
  EXPECT_EQ(PA_GetLastError(), -204);
  EXPECT_EQ(PA_GetMethodID(u"Nothing"), 0);
  EXPECT_EQ(PA_GetLastError(), -204);
}

// When the slot handle cannot be locked nothing is called, and the handle is not left behind.
TEST_F(Calls, CallsByIdWhoseSlotsCannotBeFilledAreNotMade) {
  host.FindModel<MethodModel>()->AddMethod(u"M", 3,
                                           [](MethodCall& call) { call.ReturnLongint(1); });
  host.FindModel<MethodModel>()->AddCommand(9, u"C",
                                            [](MethodCall& call) { call.ReturnLongint(1); });
  PA_VarBlock parameter{};
  PA_SetLongintVariable(&parameter, 1);
  for (int call = 0; call < 2; ++call) {
    host.journal().Clear();
    host.faults().ErrorOn(-434, 2, -50);  // new handle, then the lock fails
    const PA_VarBlock result = call == 0 ? PA_ExecuteMethodByID(3, &parameter, 1)
                                         : PA_ExecuteCommandByID(9, &parameter, 1);
    EXPECT_EQ(PA_GetLongintVariable(result), 0);
    EXPECT_EQ(PA_GetLastError(), -50);
    EXPECT_EQ(host.journal().Count(-118) + host.journal().Count(-636), 0u);
    host.faults().Clear();
  }
  EXPECT_TRUE(Clean());
}

TEST_F(Calls, CommandsByNumberUseTheCallersRecordsInPlace) {
  MethodModel& methods = *host.FindModel<MethodModel>();
  methods.AddCommand(33, u"Current date", [](MethodCall& call) { call.ReturnDate(14, 12, 2026); });
  methods.AddCommand(500, u"Increment", [](MethodCall& call) {
    PA_SetLongintVariable(call.parameters[0], call.LongintAt(0) + 1);
  });
  PA_VarBlock today = PA_ExecuteCommandByID(33, nullptr, 0);
  int16_t d = 0, m = 0, y = 0;
  PA_GetDateVariable(today, &d, &m, &y);
  EXPECT_EQ(d * 1000000 + m * 10000 + y, 14122026);
  PA_VarBlock counter[1] = {};
  PA_SetLongintVariable(&counter[0], 41);
  const PA_VarBlock result = PA_ExecuteCommandByID(500, counter, 1);
  EXPECT_EQ(Val(result.kind), 5);  // no result given: still undefined
  EXPECT_EQ(PA_GetLongintVariable(counter[0]), 42);
  EXPECT_EQ(PA_GetCommandID(u"current DATE"), 33);
  char16_t commandName[256];
  PA_GetCommandName(500, commandName);
  EXPECT_EQ(std::u16string(commandName), u"Increment");
  PA_ExecuteCommandByID(501, counter, 1);
  EXPECT_EQ(PA_GetLastError(), -204);
  // A negative count never reaches the host.
  host.journal().Clear();
  PA_ExecuteCommandByID(500, counter, -1);
  PA_ExecuteMethodByID(7, counter, -2);
  EXPECT_EQ(PA_GetLastError(), eLE_BadParameterList);
  EXPECT_TRUE(host.journal().empty());
  EXPECT_TRUE(Clean());
}

TEST_F(Calls, MethodsAModuleCreatesRunThroughTheLanguage) {
  PA_Unistring code = Text(u"vY:=2\rvZ:=vY+1");
  PA_CreateMethod(u"MakeZ", 0, &code, u"");
  EXPECT_EQ(PA_GetLastError(), 0);
  const int32_t id = PA_GetMethodID(u"MakeZ");
  EXPECT_NE(id, 0);
  PA_ExecuteMethodByID(id, nullptr, 0);
  EXPECT_EQ(PA_GetLastError(), 0);
  EXPECT_EQ(PA_GetRealVariable(PA_GetVariable(u"vZ")), 3);
  PA_Unistring changed = Text(u"vZ:=10");
  PA_ModifyMethod(u"MakeZ", &changed);
  PA_ExecuteMethodByID(id, nullptr, 0);
  EXPECT_EQ(PA_GetRealVariable(PA_GetVariable(u"vZ")), 10);
  PA_CreateMethod(u"MakeZ", 0, &code, u"");
  EXPECT_EQ(PA_GetLastError(), -50);  // exists already
  PA_DisposeUnistring(&code);
  PA_DisposeUnistring(&changed);
  EXPECT_TRUE(Clean());
}

TEST_F(Calls, LocalisedStringsComeFromTheirLists) {
  StringListModel& lists = *host.FindModel<StringListModel>();
  lists.AddList(15027, {u"one", u"two", u"three"});
  lists.AddList(15027, {u"host one"}, false);
  lists.AddNamed(u"greeting", u"Hello");
  const struct {
    int32_t list, item;
    uint8_t own;
    const char16_t* text;  // null: missing
  } cases[] = {{15027, 3, 1, u"three"}, {15027, 1, 0, u"host one"}, {15027, 4, 1, nullptr},
               {15027, 0, 1, nullptr},  {1, 1, 1, nullptr},         {15027, 2, 0, nullptr}};
  for (const auto& c : cases) {
    PA_Unistring s = PA_LocaliseStringByID(c.list, c.item, c.own);
    if (c.text == nullptr) {
      EXPECT_EQ(Val(s.text), nullptr);
      EXPECT_EQ(host.journal().last().answered.error(), -204);
    } else {
      EXPECT_EQ(Read(s), c.text);
    }
    PA_DisposeUnistring(&s);
  }
  PA_Unistring named = PA_LocaliseString(u"greeting", 1);
  EXPECT_EQ(Read(named), u"Hello");
  PA_DisposeUnistring(&named);
  EXPECT_TRUE(Clean());
}

TEST_F(Calls, FormattingAndEvaluationAnswerPlainlyOrAsScripted) {
  ConversionModel& conversions = *host.FindModel<ConversionModel>();
  char16_t out[256];
  PA_FormatLongint(42, u"###0", out);
  EXPECT_EQ(std::u16string(out), u"42");
  conversions.ScriptFormat(eVP_Longint, u"42", u"0000", u"0042");
  PA_FormatLongint(42, u"0000", out);
  EXPECT_EQ(std::u16string(out), u"0042");
  PA_FormatDate(1, 2, 2027, 3, out);
  EXPECT_EQ(std::u16string(out), u"01/02/2027");
  PA_FormatTime(3661, 1, out);
  EXPECT_EQ(std::u16string(out), u"01:01:01");
  PA_FormatString(u"text", u"fmt", out);
  EXPECT_EQ(std::u16string(out), u"text");

  EXPECT_EQ(PA_EvalLongint(u"123"), 123);
  EXPECT_EQ(PA_EvalLongint(u"abc"), 0);
  EXPECT_EQ(PA_EvalReal(u"2.5"), 2.5);
  EXPECT_EQ(PA_EvalTime(u"01:00:30"), 3630);
  int16_t d = 0, m = 0, y = 0;
  PA_EvalDate(u"14/12/2026", &d, &m, &y);
  EXPECT_EQ(d * 1000000 + m * 10000 + y, 14122026);
  conversions.ScriptEvaluation(eVP_Longint, u"twelve", Value::Whole(12));
  EXPECT_EQ(PA_EvalLongint(u"twelve"), 12);
  EXPECT_EQ(PA_GetLastError(), 0);
}

// Texts the host writes into a text buffer hold at most 255 units; one cut there ends before a
// surrogate pair the cut would split, so the module reads whole characters.
TEST_F(Calls, TextsTheHostCutsForATextBufferKeepSurrogatePairsWhole) {
  const std::u16string face = u"\U0001F600";
  const std::u16string cut = std::u16string(254, u'x') + face;    // the pair at units 254-255
  const std::u16string fits = std::u16string(253, u'y') + face;   // 255 units
  host.FindModel<ConversionModel>()->ScriptFormat(eVP_Longint, u"1", u"", cut);
  host.FindModel<ConversionModel>()->ScriptFormat(eVP_Longint, u"2", u"", fits);
  host.FindModel<MethodModel>()->AddCommand(500, cut, [](MethodCall&) {});
  EnvironmentModel& environment = host.AddModel<EnvironmentModel>();
  environment.answers().structureName = cut;
  environment.answers().dataName = fits;
  const struct {
    const char* name;
    std::function<void(char16_t*)> call;
    std::u16string expected;
  } cases[] = {
      {"formatted, cut", [](char16_t* out) { PA_FormatLongint(1, u"", out); },
       std::u16string(254, u'x')},
      {"formatted, fitting", [](char16_t* out) { PA_FormatLongint(2, u"", out); }, fits},
      {"command name", [](char16_t* out) { PA_GetCommandName(500, out); },
       std::u16string(254, u'x')},
      {"structure name", [](char16_t* out) { PA_GetStructureName(out); },
       std::u16string(254, u'x')},
      {"data name", [](char16_t* out) { PA_GetDataName(out); }, fits},
  };
  for (const auto& c : cases) {
    char16_t output[256];
    c.call(output);
    EXPECT_EQ(std::u16string(output), c.expected) << c.name;
  }
}

TEST_F(Calls, TextConversionsAreToldApartFromToUserDataByParam2) {
  const unsigned char pascal[] = {3, 'c', 'a', 0x8E};  // e acute in the Mac set
  unsigned char terminated[8];
  std::memset(terminated, 0xFF, sizeof terminated);
  PA_ConvertStrings(pascal, 1, 0, terminated, 0, 1);  // prefixed Mac to terminated ANSI
  EXPECT_EQ(PA_GetLastError(), 0);
  EXPECT_EQ(std::memcmp(terminated, "ca\xE9", 4), 0);
  unsigned char prefixed[8] = {};
  PA_ConvertStrings("abc", 0, 1, prefixed, 1, 1);  // same set, terminated to prefixed: sub-op 4
  EXPECT_EQ(std::memcmp(prefixed,
                        "\x03"
                        "abc",
                        4),
            0);
  PA_ConvertStrings("abc", 2, 1, prefixed, 1, 1);  // unknown forms: -1
  EXPECT_EQ(PA_GetLastError(), -50);
  // Sub-operation 4 with param2 = 0 is still ToUserData.
  HostHandle handle = FromUserData("bytes", 5);
  char buffer[8] = {};
  EXPECT_EQ(ToUserData(handle, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer), "bytes");
  PA_DisposeHandle(handle);
  EXPECT_TRUE(Clean());
}

// The state byte answers bit 7 while the handle is locked, and setting it locks or unlocks.
TEST_F(Calls, HandleStateByteCarriesTheLock) {
  HostHandle handle = PA_NewHandle(4);
  EXPECT_EQ(PA_GetHandleState(handle), 0);
  PA_LockHandle(handle);
  EXPECT_EQ(PA_GetHandleState(handle), 0x80);
  PA_UnlockHandle(handle);
  EXPECT_EQ(PA_GetHandleState(handle), 0);
  PA_SetHandleState(handle, 0x80);
  EXPECT_EQ(host.handles().LockCount(handle), 1);
  EXPECT_EQ(PA_GetHandleState(handle), 0x80);
  PA_SetHandleState(handle, 0);
  EXPECT_EQ(host.handles().LockCount(handle), 0);
  PA_DisposeHandle(handle);
  EXPECT_TRUE(Clean());
}

}  // namespace
