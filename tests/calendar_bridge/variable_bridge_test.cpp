// PRTKPAVar over records the simulator hands out: every variable kind and every array kind, read
// and written, element by element, with the current element and indexes outside 0 to n; the
// teardown report shows nothing left behind and nothing freed twice.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "HostSelectors.h"
#include "HostStringFaults.h"
#include "LayerOnHost.h"
#include "core/PRTKData.h"

namespace {

const unsigned char kGif[] = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 3, 0};

// A value as text, to compare in tables.
std::string Describe(RWValue& value) {
  char buffer[96];
  switch (value.Kind()) {
    case kRWEmpty: return "empty";
    case kRWBool: return "bool:" + std::to_string(value.Long());
    case kRWLong: return "long:" + std::to_string(value.Long());
    case kRWReal: std::snprintf(buffer, sizeof buffer, "real:%g", value.Real()); return buffer;
    case kRWDate: {
      int16_t d = 0, m = 0, y = 0;
      value.GetDate(d, m, y);
      std::snprintf(buffer, sizeof buffer, "date:%d/%d/%d", d, m, y);
      return buffer;
    }
    case kRWTime: return "time:" + std::to_string(value.Long());
    case kRWUTF16: {
      if (value.UTF16() == nullptr) return "text:null";
      std::string out = "text:";
      for (const char16_t* p = value.UTF16(); *p; ++p) out += static_cast<char>(*p);
      return out;
    }
    case kRWHostPicture: return value.Pointer() ? "picture" : "picture:null";
    default: return "kind:" + std::to_string(value.Kind());
  }
}

class VariableBridge : public LayerOnHost {
 public:
  using LayerOnHost::Read;
  // The variable's record as the host hands it out, owned by the wrapper.
  std::unique_ptr<PRTKPAVar> Wrap(const char16_t* name) {
    auto var = std::make_unique<PRTKPAVar>(PA_GetVariable(name));
    var->SetOwned(true);
    var->Refresh(-1);
    return var;
  }
  std::string Read(const char16_t* name, int32_t index) {
    auto var = Wrap(name);
    var->GetValue(index);
    return Describe(var->Value());
  }
  HostPicture NewPicture() { return PA_CreatePicture(kGif, sizeof kGif); }
};

struct ScalarCase {
  const char* name;
  std::u16string setup;   // statements that make the variable v
  std::string read;       // GetValue
  uint8_t elementKind;    // the kind GetElement writes
  std::function<void(RWValue&)> write;
  std::string readBack;   // after SetValue and handing the record back to the host
};

TEST_F(VariableBridge, ScalarKindsReadWriteAndHandBack) {
  const std::vector<ScalarCase> cases = {
      {"real", u"C_REAL(v)|v:=2.5", "real:2.5", 1, [](RWValue& v) { v.SetReal(-4.25); },
       "real:-4.25"},
      {"longint", u"C_LONGINT(v)|v:=-70000", "long:-70000", 9,
       [](RWValue& v) { v.SetLong(123456); }, "long:123456"},
      {"boolean", u"C_BOOLEAN(v)|v:=True", "bool:1", 6, [](RWValue& v) { v.SetBool(0); },
       "bool:0"},
      {"date", u"C_DATE(v)|v:=!03/04/2020!", "date:3/4/2020", 4,
       [](RWValue& v) { v.SetDate(31, 12, 1999); }, "date:31/12/1999"},
      {"time", u"C_TIME(v)|v:=?01:02:03?", "time:3723", 11, [](RWValue& v) { v.SetTime(59); },
       "time:59"},
      {"text", u"C_TEXT(v)|v:=\"hello\"", "text:hello", 33,
       [](RWValue& v) { v.SetUTF16(u"a \"new\" one", false); }, "text:a \"new\" one"},
  };
  for (const ScalarCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One variable per case: v is renamed vreal, vlongint...
    std::u16string setup;
    for (char16_t u : c.setup) {
      setup += u;
      if (u == u'v') for (const char* p = c.name; *p; ++p) setup += static_cast<char16_t>(*p);
    }
    std::u16string name = u"v";
    for (const char* p = c.name; *p; ++p) name += static_cast<char16_t>(*p);
    size_t start = 0;
    while (start <= setup.size()) {
      const size_t bar = setup.find(u'|', start);
      Execute(setup.substr(start, bar == std::u16string::npos ? bar : bar - start));
      ASSERT_EQ(sErrorCode, 0);
      if (bar == std::u16string::npos) break;
      start = bar + 1;
    }
    EXPECT_EQ(Read(name.c_str(), 0), c.read);
    EXPECT_EQ(Read(name.c_str(), 7), c.read);  // scalars ignore the index

    auto var = Wrap(name.c_str());
    PA_VarBlock element{};
    var->GetElement(0, &element);
    EXPECT_EQ(Val(element.kind), c.elementKind);
    PA_ClearVariable(&element);

    c.write(var->Value());
    var->SetValue(0);
    var->GetValue(0);
    EXPECT_EQ(Describe(var->Value()), c.readBack);
    // Hand the written record to the host: it now owns what the record holds.
    PA_SetVariable(name.c_str(), var->Record(), 0);
    var->SetOwned(false);
    var.reset();
    EXPECT_EQ(Read(name.c_str(), 0), c.readBack);
  }
  EXPECT_TRUE(Clean());
}

// The host language keeps integers as longints: an integer record is built by hand.
TEST_F(VariableBridge, IntegerRecordSignExtendsAndKeepsTheLow16Bits) {
  PA_VarBlock record{};
  record.kind = eVK_Integer;
  const int16_t minus3 = -3;
  std::memcpy(record.value.bytes, &minus3, 2);
  PRTKPAVar var(record);
  var.GetValue(0);
  EXPECT_EQ(Describe(var.Value()), "long:-3");
  PA_VarBlock element{};
  var.GetElement(0, &element);
  EXPECT_EQ(Val(element.kind), 8);
  var.Value().SetLong(0x12345);
  var.SetValue(0);
  var.GetValue(0);
  EXPECT_EQ(Describe(var.Value()), "long:9029");
}

TEST_F(VariableBridge, OlderTextKindReadsAsUnicodeText) {
  PA_Unistring text = Text(u"older");
  PA_VarBlock record{};
  record.kind = eVK_OlderText24;
  record.value.text = text;
  PRTKPAVar var(record);
  var.GetValue(0);
  EXPECT_EQ(Describe(var.Value()), "text:older");
  PA_DisposeUnistring(&text);
  EXPECT_TRUE(Clean());
}

TEST_F(VariableBridge, PictureVariableIsDuplicatedAndReplacedWithoutLeak) {
  PA_VarBlock record{};
  PA_SetPictureVariable(&record, NewPicture());
  PA_SetVariable(u"vPicture", record, 0);
  {
    auto var = Wrap(u"vPicture");
    var->GetValue(0);
    EXPECT_EQ(Describe(var->Value()), "picture");
    const HostPicture held = var->Record().value.picture;
    EXPECT_NE(var->Value().Pointer(), held);  // a duplicate
    PA_VarBlock element{};
    var->GetElement(0, &element);
    EXPECT_EQ(Val(element.kind), 10);
    EXPECT_NE(Val(element.value.picture), nullptr);
    PA_ClearVariable(&element);
    // Writing the duplicate back replaces the owned picture: the old one is disposed.
    var->SetValue(0);
    EXPECT_EQ(Val(var->Record().kind), 10);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(VariableBridge, TextWrittenIntoASharedRecordFreesNothingTheCallerHolds) {
  Execute(u"C_TEXT(vShared)");
  Execute(u"vShared:=\"kept\"");
  PA_VarBlock record = PA_GetVariable(u"vShared");  // the test owns this string
  {
    PRTKPAVar var(record);  // not owned: shares the caller's string
    var.Value().SetUTF16(u"written", false);
    var.SetValue(0);
    EXPECT_TRUE(var.IsOwned());  // the new string is the wrapper's
    var.GetValue(0);
    EXPECT_EQ(Describe(var.Value()), "text:written");
  }
  // The caller's string is intact and still the caller's to release.
  EXPECT_EQ(Read(record.value.text), u"kept");
  PA_ClearVariable(&record);
  EXPECT_TRUE(Clean());
}

struct ArrayCase {
  const char* name;
  std::u16string declare;                 // ARRAY ...(a;3)
  std::vector<std::u16string> elements;   // values of elements 1 to 3
  std::vector<std::string> read;          // GetValue of elements 0 to 3
  std::string outside;                    // GetValue(4) and GetValue(-5)
  uint8_t elementKind;                    // GetElement
  std::function<void(RWValue&)> write;    // written into element 2
  std::string written;
};

TEST_F(VariableBridge, ArrayKindsElementsCurrentAndOutside) {
  const std::vector<ArrayCase> cases = {
      {"real", u"ARRAY REAL(a;3)", {u"1.5", u"-2", u"3.25"},
       {"real:0", "real:1.5", "real:-2", "real:3.25"}, "real:0", 1,
       [](RWValue& v) { v.SetReal(9.5); }, "real:9.5"},
      {"integer", u"ARRAY INTEGER(a;3)", {u"-1", u"2", u"-32768"},
       {"long:0", "long:-1", "long:2", "long:-32768"}, "long:0", 9,
       [](RWValue& v) { v.SetLong(-5); }, "long:-5"},
      {"longint", u"ARRAY LONGINT(a;3)", {u"100000", u"-2", u"3"},
       {"long:0", "long:100000", "long:-2", "long:3"}, "long:0", 9,
       [](RWValue& v) { v.SetLong(77); }, "long:77"},
      {"date", u"ARRAY DATE(a;3)", {u"!01/02/2003!", u"!00/00/00!", u"!31/12/2024!"},
       {"date:0/0/0", "date:1/2/2003", "date:0/0/0", "date:31/12/2024"}, "date:0/0/0", 4,
       [](RWValue& v) { v.SetDate(29, 2, 2024); }, "date:29/2/2024"},
      {"boolean", u"ARRAY BOOLEAN(a;3)", {u"True", u"False", u"True"},
       {"bool:0", "bool:1", "bool:0", "bool:1"}, "bool:0", 6,
       [](RWValue& v) { v.SetBool(1); }, "bool:1"},
      {"time", u"ARRAY TIME(a;3)", {u"?00:00:01?", u"?10:00:00?", u"?23:59:59?"},
       {"time:0", "time:1", "time:36000", "time:86399"}, "time:0", 9,
       [](RWValue& v) { v.SetTime(60); }, "time:60"},
      {"text", u"ARRAY TEXT(a;3)", {u"\"one\"", u"\"\"", u"\"three\""},
       {"text:null", "text:one", "text:null", "text:three"}, "text:null", 33,
       [](RWValue& v) { v.SetUTF16(u"two", false); }, "text:two"},
  };
  for (const ArrayCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string name = u"a";
    for (const char* p = c.name; *p; ++p) name += static_cast<char16_t>(*p);
    std::u16string declare = c.declare;
    declare.replace(declare.find(u"(a;"), 3, u"(" + name + u";");
    Execute(declare);
    ASSERT_EQ(sErrorCode, 0);
    for (size_t i = 0; i < c.elements.size(); ++i) {
      Execute(name + u"{" + std::u16string(1, static_cast<char16_t>(u'1' + i)) + u"}:=" +
              c.elements[i]);
      ASSERT_EQ(sErrorCode, 0);
    }
    {
      PA_VarBlock record = PA_GetVariable(name.c_str());
      PA_SetArrayCurrent(&record, 2);
      auto var = std::make_unique<PRTKPAVar>(record);
      var->SetOwned(true);
      var->Refresh(-1);
      EXPECT_EQ(var->Count(), 3);
      for (int32_t i = 0; i <= 3; ++i) {
        var->GetValue(i);
        EXPECT_EQ(Describe(var->Value()), c.read[static_cast<size_t>(i)]) << "element " << i;
      }
      for (int32_t i : {4, -5, 1 << 30}) {
        var->GetValue(i);
        EXPECT_EQ(Describe(var->Value()), c.outside) << "index " << i;
      }
      var->GetValue(-1);
      EXPECT_EQ(Describe(var->Value()), "long:2");

      PA_VarBlock element{};
      var->GetElement(1, &element);
      EXPECT_EQ(Val(element.kind), c.elementKind);
      EXPECT_EQ(Val(element.reference), 0);
      PA_ClearVariable(&element);
      var->GetElement(9, &element);  // outside: the default of the element kind
      EXPECT_EQ(Val(element.kind), c.elementKind);
      PA_ClearVariable(&element);

      c.write(var->Value());
      var->SetValue(2);
      var->SetValue(4);   // outside: nothing
      var->SetValue(-1);  // outside: nothing
      var->GetValue(2);
      EXPECT_EQ(Describe(var->Value()), c.written);
      PA_SetVariable(name.c_str(), var->Record(), 0);
      var->SetOwned(false);
    }
    EXPECT_EQ(Read(name.c_str(), 2), c.written);
    EXPECT_EQ(Read(name.c_str(), 1), c.read[1]);
    EXPECT_EQ(Read(name.c_str(), 3), c.read[3]);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(VariableBridge, PictureArrayElementsAreDuplicatedAndReplaced) {
  Execute(u"ARRAY PICTURE(aP;2)");
  PA_VarBlock record = PA_GetVariable(u"aP");
  PA_SetPictureInArray(&record, 1, NewPicture());
  PA_SetVariable(u"aP", record, 0);
  {
    auto var = Wrap(u"aP");
    EXPECT_EQ(var->Count(), 2);
    var->GetValue(1);
    EXPECT_EQ(Describe(var->Value()), "picture");
    var->GetValue(2);
    EXPECT_EQ(Describe(var->Value()), "picture:null");
    var->GetValue(3);
    EXPECT_EQ(Describe(var->Value()), "picture:null");
    PA_VarBlock element{};
    var->GetElement(1, &element);
    EXPECT_EQ(Val(element.kind), 10);
    EXPECT_NE(Val(element.value.picture), nullptr);
    PA_ClearVariable(&element);

    var->GetValue(1);
    var->SetValue(2);  // a new picture into an empty element
    var->SetValue(1);  // replaces (and disposes) the element's picture
    var->SetValue(3);  // outside: no picture is made
    var->GetValue(2);
    EXPECT_EQ(Describe(var->Value()), "picture");
  }
  EXPECT_TRUE(Clean());
}

// Writing a text or picture element calls the host (to make the new one, to release the old
// one); a routine the host runs meanwhile may resize the array whose elements the wrapper shares,
// which moves them. The element written is the one in the array as it is after the call.
TEST_F(VariableBridge, ElementWritesSurviveTheArrayMovingDuringTheirHostCalls) {
  struct Case {
    const char* name;
    const char16_t* declare;
    int32_t selector;  // the host call during which the array grows
  };
  const std::vector<Case> cases = {
      {"text: new string", u"ARRAY TEXT(aMoved;3)", eHS_CreateUnistring},
      {"text: old string released", u"ARRAY TEXT(aMoved;3)", eHS_DisposeUnistring},
      {"picture: new picture", u"ARRAY PICTURE(aMovedP;3)", eHS_DuplicatePicture},
      {"picture: old picture released", u"ARRAY PICTURE(aMovedP;3)", eHS_DisposePicture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool text = c.declare[6] == u'T';
    Execute(c.declare);
    PA_VarBlock record = PA_GetVariable(text ? u"aMoved" : u"aMovedP");
    // Element 2 holds something to replace.
    if (text) {
      PA_Unistring old = Text(u"old");
      PA_SetStringInArray(&record, 2, &old);
    } else {
      PA_SetPictureInArray(&record, 2, NewPicture());
    }
    HostPicture written = NewPicture();
    {
      PRTKPAVar var(record);  // shares the test's elements
      var.Refresh(-1);
      if (text) {
        var.Value().SetUTF16(u"written", false);
      } else {
        var.Value().SetHostPicture(written, false);
      }
      bool grown = false;
      host.handlers().Override(c.selector, [&](hostsim::CallContext& call) {
        (*call.host.handlers().Model(call.selector, call.block.param1))(call);
        if (!grown) {
          grown = true;
          PA_ResizeArray(&record, 60);  // a new, larger block: the old one is freed
        }
      });
      var.SetValue(2);
      host.handlers().RemoveOverride(c.selector);
      EXPECT_TRUE(grown);
    }
    EXPECT_EQ(PA_GetArrayNbElements(record), 60);
    if (text) {
      EXPECT_EQ(Read(PA_GetStringInArray(record, 2)), u"written");
    } else {
      EXPECT_NE(PA_GetPictureInArray(record, 2), nullptr);
      EXPECT_NE(PA_GetPictureInArray(record, 2), written);  // a duplicate
    }
    PA_DisposePicture(written);
    PA_ClearVariable(&record);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(VariableBridge, MoveElementShiftsTheElementsBetween) {
  struct Move {
    int32_t from, to;
    std::vector<int32_t> after;
  };
  const std::vector<Move> moves = {
      {3, 1, {0, 3, 1, 2, 4, 5}}, {1, 3, {0, 2, 3, 1, 4, 5}}, {5, 0, {5, 0, 1, 2, 3, 4}},
      {2, 2, {0, 1, 2, 3, 4, 5}}, {6, 1, {0, 1, 2, 3, 4, 5}}, {-1, 1, {0, 1, 2, 3, 4, 5}},
  };
  for (const char16_t* declare : {u"ARRAY LONGINT(aM;5)", u"ARRAY TEXT(aT;5)"}) {
    const bool text = declare[6] == u'T';
    const std::u16string name = text ? u"aT" : u"aM";
    for (const Move& move : moves) {
      SCOPED_TRACE(testing::Message() << (text ? "text " : "longint ") << move.from << "->"
                                      << move.to);
      Execute(declare);
      Execute(std::u16string(declare).replace(std::u16string(declare).find(u";5"), 2, u";0"));
      Execute(declare);
      for (int i = 0; i <= 5; ++i) {
        const std::u16string n(1, static_cast<char16_t>(u'0' + i));
        Execute(name + u"{" + n + u"}:=" + (text ? u"\"" + n + u"\"" : n));
      }
      auto var = Wrap(name.c_str());
      var->MoveElement(move.from, move.to);
      for (int i = 0; i <= 5; ++i) {
        var->GetValue(i);
        const std::string expected = (text ? "text:" : "long:") + std::to_string(move.after[i]);
        EXPECT_EQ(Describe(var->Value()), expected) << "element " << i;
      }
    }
  }
  // Before any refresh the cached count is 0: nothing moves.
  Execute(u"ARRAY LONGINT(aN;3)");
  Execute(u"aN{1}:=1");
  {
    PRTKPAVar fresh(PA_GetVariable(u"aN"));
    fresh.SetOwned(true);
    fresh.MoveElement(1, 0);
    fresh.GetValue(1);
    EXPECT_EQ(Describe(fresh.Value()), "long:1");
  }
  EXPECT_TRUE(Clean());
}

// Blob and pointer arrays carry no values the bridge converts: reads give nothing, writes and
// moves change nothing.
TEST_F(VariableBridge, ArraysWithoutValueKindsGiveNothing) {
  for (const char16_t* declare : {u"ARRAY BLOB(aBlob;2)", u"ARRAY POINTER(aPtr;2)"}) {
    SCOPED_TRACE(std::string(declare, declare + 14));
    Execute(declare);
    ASSERT_EQ(sErrorCode, 0);
    auto var = Wrap(declare[6] == u'B' ? u"aBlob" : u"aPtr");
    EXPECT_EQ(var->Count(), 2);
    var->GetValue(1);
    EXPECT_EQ(Describe(var->Value()), "empty");
    var->GetValue(-1);
    EXPECT_EQ(Describe(var->Value()), "empty");
    PA_VarBlock element{};
    var->GetElement(1, &element);
    EXPECT_EQ(Val(element.kind), 5);
    var->Value().SetLong(3);
    var->SetValue(1);
    var->MoveElement(1, 2);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(VariableBridge, BooleanArrayMovesBitByBit) {
  Execute(u"ARRAY BOOLEAN(aB;9)");
  Execute(u"aB{9}:=True");
  auto var = Wrap(u"aB");
  var->MoveElement(9, 1);
  std::string bits;
  for (int i = 0; i <= 9; ++i) {
    var->GetValue(i);
    bits += var->Value().Long() ? '1' : '0';
  }
  EXPECT_EQ(bits, "0100000000");
  var.reset();
  EXPECT_TRUE(Clean());
}

TEST(CopyVarBlockValue, BlobArrayCopiesCountHandleAndCurrent) {
  PA_VarBlock source;
  std::memset(&source, 0xAB, sizeof source);
  source.kind = eVK_ArrayBlob;
  PA_VarBlock copy;
  std::memset(&copy, 0, sizeof copy);
  CopyVarBlockValue(source, copy, eVK_ArrayBlob - 1);
  EXPECT_EQ(std::memcmp(&copy.value, &source.value, 14), 0);
  EXPECT_EQ(copy.value.bytes[14], 0);
  // Integers copy their int16; kinds without a layout and kinds out of range copy nothing.
  std::memset(&copy, 0, sizeof copy);
  CopyVarBlockValue(source, copy, eVK_Integer - 1);
  EXPECT_EQ(copy.value.bytes[1], 0xAB);
  EXPECT_EQ(copy.value.bytes[2], 0);
  for (int32_t index : {-1, 1, 34, 200}) {
    std::memset(&copy, 0, sizeof copy);
    CopyVarBlockValue(source, copy, index);
    EXPECT_EQ(copy.value.bytes[0], 0) << index;
  }
}

}  // namespace

namespace {

// A host that does not make the picture a read or write needs: it refuses the copy or leaves it
// unanswered (the string faults are in HostStringFaults.h).
const std::vector<HostFault>& PictureFaults() {
  static const std::vector<HostFault> faults = {
      {"copy refused", [](hostsim::Host& h) { h.faults().ErrorOn(eHS_DuplicatePicture, 1, -108); }},
      {"copy unanswered", [](hostsim::Host& h) { h.faults().NoAnswerOn(eHS_DuplicatePicture, 1); }},
  };
  return faults;
}

}  // namespace

// A text or picture the host does not make changed what was there: a write released the old text
// or picture and left an empty one in its place, and a read handed on an empty text or no picture
// as if it had been read, each with no error. Now the record or element keeps its value, a read
// gives an empty value or an undefined record, and the error word tells the failure.
TEST_F(VariableBridge, TextsAndPicturesTheHostDoesNotMakeChangeNothing) {
  Execute(u"C_TEXT(vKept)");
  Execute(u"vKept:=\"kept\"");
  Execute(u"ARRAY TEXT(aKept;3)");
  Execute(u"aKept{2}:=\"two\"");
  Execute(u"ARRAY PICTURE(aKeptP;2)");
  {
    PA_VarBlock record = PA_GetVariable(u"aKeptP");
    PA_SetPictureInArray(&record, 1, NewPicture());
    PA_SetVariable(u"aKeptP", record, 0);
    PA_VarBlock scalar{};
    PA_SetPictureVariable(&scalar, NewPicture());
    PA_SetVariable(u"vKeptP", scalar, 0);
  }
  struct Case {
    const char* name;
    const char16_t* variable;
    bool picture;  // the host's picture copy fails, else its new string
    // Runs the operation and describes what the wrapper then holds.
    std::function<std::string(VariableBridge&, PRTKPAVar&)> run;
    std::string outcome;
  };
  auto element = [](PRTKPAVar& var, int32_t index) {
    PA_VarBlock out{};
    var.GetElement(index, &out);
    const std::string kind = "kind:" + std::to_string(out.kind);
    const int16_t error = sErrorCode;
    PA_ClearVariable(&out);  // clears the error word
    sErrorCode = error;
    return kind;
  };
  auto readBack = [](PRTKPAVar& var, int32_t index) {
    sErrorCode = 0;
    var.GetValue(index);
    return Describe(var.Value());
  };
  const std::vector<Case> cases = {
      {"write text", u"vKept", false,
       [&](VariableBridge&, PRTKPAVar& var) {
         var.Value().SetUTF16(u"new", false);
         var.SetValue(0);
         return std::string();
       },
       "text:kept"},
      {"write text element", u"aKept", false,
       [&](VariableBridge&, PRTKPAVar& var) {
         var.Value().SetUTF16(u"new", false);
         var.SetValue(2);
         return std::string();
       },
       "text:two"},
      {"text as a record", u"vKept", false,
       [&](VariableBridge&, PRTKPAVar& var) { return element(var, 0); }, "kind:5"},
      {"text element as a record", u"aKept", false,
       [&](VariableBridge&, PRTKPAVar& var) { return element(var, 2); }, "kind:5"},
      {"read picture", u"vKeptP", true,
       [&](VariableBridge&, PRTKPAVar& var) {
         var.GetValue(0);
         return Describe(var.Value());
       },
       "empty"},
      {"read picture element", u"aKeptP", true,
       [&](VariableBridge&, PRTKPAVar& var) {
         var.GetValue(1);
         return Describe(var.Value());
       },
       "empty"},
      {"picture as a record", u"vKeptP", true,
       [&](VariableBridge&, PRTKPAVar& var) { return element(var, 0); }, "kind:5"},
      {"picture element as a record", u"aKeptP", true,
       [&](VariableBridge&, PRTKPAVar& var) { return element(var, 1); }, "kind:5"},
      {"write picture", u"vKeptP", true,
       [&](VariableBridge& t, PRTKPAVar& var) {
         var.Value().SetHostPicture(t.NewPicture(), true);  // made before the copy fails
         const HostPicture before = var.Record().value.picture;
         var.SetValue(0);
         return std::string(var.Record().value.picture == before ? "" : "replaced");
       },
       "picture"},
      {"write picture element", u"aKeptP", true,
       [&](VariableBridge& t, PRTKPAVar& var) {
         const HostPicture before = PA_GetPictureInArray(var.Record(), 1);
         var.Value().SetHostPicture(t.NewPicture(), true);
         var.SetValue(1);
         const HostPicture after = PA_GetPictureInArray(var.Record(), 1);
         return std::string(after == before ? "" : "replaced");
       },
       "picture"},
  };
  for (const Case& c : cases) {
    for (const HostFault& fault : c.picture ? PictureFaults() : StringFaults()) {
      SCOPED_TRACE(std::string(c.name) + ", " + fault.name);
      auto var = Wrap(c.variable);
      const int32_t index = c.variable[0] == u'a' ? (c.picture ? 1 : 2) : 0;
      sErrorCode = 0;
      fault.plan(host);
      std::string outcome = c.run(*this, *var);
      host.faults().Clear();
      EXPECT_NE(sErrorCode, 0);
      if (outcome.empty()) outcome = readBack(*var, index);
      EXPECT_EQ(outcome, c.outcome);
      var->Value().Clear();
    }
  }
  EXPECT_TRUE(Clean());
}
