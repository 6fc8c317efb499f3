// Host variables through the layer and the simulator: get and set round trips of every kind, the
// interprocess prefix, host arrays laid out as modules read them, the ownership policy and the
// teardown report, and array resizes with the disposals they make.
#include <cstring>
#include <functional>
#include <vector>

#include "LangLexer.h"
#include "LayerOnHost.h"
#include "VariableModel.h"

namespace {

using namespace hostsim;

const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,
                              13,   'I', 'H', 'D', 'R',  0,    0,    0,    2, 0, 0,
                              0,    3,   8,   6,   0,    0,    0,    0,    0, 0, 0};

using VariablesOnHost = LayerOnHost;

TEST_F(VariablesOnHost, EveryScalarKindRoundTripsWithNothingLeaked) {
  const struct {
    const char* name;
    std::function<PA_VarBlock(LayerOnHost&)> make;
    std::function<void(LayerOnHost&, const PA_VarBlock&)> check;
  } cases[] = {
      {"longint",
       [](LayerOnHost&) {
         PA_VarBlock r{};
         PA_SetLongintVariable(&r, -70000);
         return r;
       },
       [](LayerOnHost&, const PA_VarBlock& r) { EXPECT_EQ(PA_GetLongintVariable(r), -70000); }},
      {"real",
       [](LayerOnHost&) {
         PA_VarBlock r{};
         PA_SetRealVariable(&r, 2.5);
         return r;
       },
       [](LayerOnHost&, const PA_VarBlock& r) { EXPECT_EQ(PA_GetRealVariable(r), 2.5); }},
      {"boolean",
       [](LayerOnHost&) {
         PA_VarBlock r{};
         PA_SetBooleanVariable(&r, 1);
         return r;
       },
       [](LayerOnHost&, const PA_VarBlock& r) { EXPECT_EQ(PA_GetBooleanVariable(r), 1); }},
      {"time",
       [](LayerOnHost&) {
         PA_VarBlock r{};
         PA_SetTimeVariable(&r, 3661);
         return r;
       },
       [](LayerOnHost&, const PA_VarBlock& r) { EXPECT_EQ(PA_GetTimeVariable(r), 3661); }},
      {"date",
       [](LayerOnHost&) {
         PA_VarBlock r{};
         PA_SetDateVariable(&r, 14, 12, 2026);
         return r;
       },
       [](LayerOnHost&, const PA_VarBlock& r) {
         int16_t d, m, y;
         PA_GetDateVariable(r, &d, &m, &y);
         EXPECT_EQ(d * 1000000 + m * 10000 + y, 14122026);
       }},
      {"text",
       [](LayerOnHost& t) {
         PA_VarBlock r{};
         PA_Unistring s = t.Text(u"h\u00e9llo");
         PA_SetStringVariable(&r, &s);
         return r;
       },
       [](LayerOnHost& t, const PA_VarBlock& r) {
         EXPECT_EQ(Val(r.kind), 33);
         EXPECT_EQ(t.Read(r.value.text), u"h\u00e9llo");
       }},
      {"blob",
       [](LayerOnHost&) {
         PA_VarBlock r{};
         PA_SetBlobVariable(&r, "bytes", 5);
         return r;
       },
       [](LayerOnHost&, const PA_VarBlock& r) {
         char buffer[8] = {};
         EXPECT_EQ(PA_GetBlobVariable(r, buffer, sizeof buffer), 5);
         EXPECT_EQ(std::string(buffer), "bytes");
       }},
      {"picture",
       [](LayerOnHost&) {
         PA_VarBlock r{};
         PA_SetPictureVariable(&r, PA_CreatePicture(kPng, sizeof kPng));
         return r;
       },
       [](LayerOnHost& t, const PA_VarBlock& r) {
         const PictureInfo* info = t.host.pictures().Find(PA_GetPictureVariable(r));
         ASSERT_NE(info, nullptr);
         EXPECT_EQ(info->width * 10 + info->height, 23);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char16_t* name : {u"vValue", u"<>vValue"}) {
      PA_VarBlock value = c.make(*this);
      PA_SetVariable(name, value, 0);
      ASSERT_EQ(PA_GetLastError(), 0);
      PA_VarBlock copy = PA_GetVariable(name);
      ASSERT_EQ(PA_GetLastError(), 0);
      c.check(*this, copy);
      PA_ClearVariable(&copy);
    }
    // Setting twice replaces the value; the host disposes of the old one.
    PA_SetVariable(u"vValue", c.make(*this), 1);
    EXPECT_TRUE(Clean());
  }
  // Process and interprocess variables are two stores.
  host.journal().Clear();
  PA_VarBlock one{}, two{};
  PA_SetLongintVariable(&one, 1);
  PA_SetLongintVariable(&two, 2);
  PA_SetVariable(u"vScope", one, 0);
  PA_SetVariable(u"<>vScope", two, 0);
  EXPECT_EQ(PA_GetLongintVariable(PA_GetVariable(u"vScope")), 1);
  EXPECT_EQ(PA_GetLongintVariable(PA_GetVariable(u"<>vScope")), 2);
  EXPECT_EQ(host.journal().Count(-125), 1u);
}

TEST_F(VariablesOnHost, UnknownNamesAnswerUndefinedWithAnError) {
  const PA_VarBlock record = PA_GetVariable(u"vNeverSet");
  EXPECT_EQ(Val(record.kind), 5);
  EXPECT_EQ(PA_GetLastError(), -201);
}

TEST_F(VariablesOnHost, SettingAFreedTextIsRefusedAsAProblem) {
  PA_Unistring text = Text(u"x");
  PA_VarBlock record{};
  PA_SetStringVariable(&record, &text);
  PA_Unistring copy = text;
  PA_DisposeUnistring(&copy);
  PA_SetVariable(u"vText", record, 0);
  EXPECT_EQ(PA_GetLastError(), -50);
  EXPECT_EQ(host.Report().problems.size(), 1u);
}

// A replacement is a memory request like a new string: when it fails the host answers the memory
// error and the record keeps its old text.
TEST_F(VariablesOnHost, AReplacementWithoutMemoryKeepsTheOldText) {
  PA_Unistring text = Text(u"old");
  host.faults().FailMemoryOn(1);
  PA_SetUnistring(&text, u"new");
  EXPECT_EQ(host.journal().last().answered.error(), kHostMemoryError);
  EXPECT_EQ(host.strings().Text(text), u"old");
  PA_SetUnistring(&text, u"new");  // only the first request fails
  EXPECT_EQ(host.journal().last().answered.error(), 0);
  EXPECT_EQ(host.strings().Text(text), u"new");
  PA_DisposeUnistring(&text);
}

// Every array kind: fill through the layer, hand to the host, read back a deep copy.
TEST_F(VariablesOnHost, EveryArrayKindRoundTripsThroughTheHost) {
  const uint8_t kinds[] = {14, 15, 16, 17, 19, 22, 31, 32, 34};
  for (uint8_t kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    PA_VarBlock array = PA_CreateVariable(kind);
    PA_ResizeArray(&array, 3);
    ASSERT_EQ(PA_GetArrayNbElements(array), 3);
    for (int32_t i = 1; i <= 3; ++i) {
      switch (kind) {
        case 14:
          PA_SetRealInArray(&array, i, i + 0.5);
          break;
        case 15:
          PA_SetIntegerInArray(&array, i, static_cast<int16_t>(-i));
          break;
        case 16:
        case 32:
          PA_SetLongintInArray(&array, i, 1000 * i);
          break;
        case 17:
          PA_SetDateInArray(&array, i, static_cast<int16_t>(i), 2, 2027);
          break;
        case 19:
          PA_SetPictureInArray(&array, i, PA_CreatePicture(kPng, sizeof kPng));
          break;
        case 22:
          PA_SetBooleanInArray(&array, i, i % 2);
          break;
        case 31: {
          PA_VarBlob blob{2, FromUserData("ab", 2)};
          PA_SetBlobInArray(&array, i, blob);
          break;
        }
        case 34: {
          PA_Unistring s = Text(std::u16string(static_cast<size_t>(i), u'x').c_str());
          PA_SetStringInArray(&array, i, &s);
          break;
        }
      }
    }
    PA_SetVariable(u"aValues", array, 0);
    PA_VarBlock copy = PA_GetVariable(u"aValues");
    ASSERT_EQ(Val(copy.kind), kind);
    ASSERT_EQ(PA_GetArrayNbElements(copy), 3);
    // The copy's element handle is new: the host keeps its own.
    const PA_VarBlock* kept =
        host.FindModel<VariableModel>()->store().Find(Scope::Process, u"aValues");
    EXPECT_NE(Val(kept->value.array.elements), Val(copy.value.array.elements));
    for (int32_t i = 1; i <= 3; ++i) {
      switch (kind) {
        case 14:
          EXPECT_EQ(PA_GetRealInArray(copy, i), i + 0.5);
          break;
        case 15:
          EXPECT_EQ(PA_GetIntegerInArray(copy, i), -i);
          break;
        case 16:
        case 32:
          EXPECT_EQ(PA_GetLongintInArray(copy, i), 1000 * i);
          break;
        case 17: {
          int16_t d = 0;
          PA_GetDateInArray(copy, i, &d, nullptr, nullptr);
          EXPECT_EQ(d, i);
          break;
        }
        case 19:
          EXPECT_NE(host.pictures().Find(PA_GetPictureInArray(copy, i)), nullptr);
          break;
        case 22:
          EXPECT_EQ(PA_GetBooleanInArray(copy, i), i % 2);
          break;
        case 31:
          EXPECT_EQ(Val(PA_GetBlobInArray(copy, i).size), 2);
          break;
        case 34:
          EXPECT_EQ(Read(PA_GetStringInArray(copy, i)).size(), static_cast<size_t>(i));
          break;
      }
    }
    // Out of range: the default, nothing written.
    EXPECT_EQ(PA_GetLongintInArray(copy, 4), 0);
    EXPECT_EQ(Val(PA_GetStringInArray(copy, -1).text), nullptr);
    PA_ClearVariable(&copy);
    EXPECT_TRUE(Clean());
  }
}

TEST_F(VariablesOnHost, HostArraysHoldNPlusOneElementsOfTheGivenSizes) {
  const struct {
    const char16_t* statement;
    const char16_t* name;
    uint8_t kind;
    int32_t bytes;  // of the element handle for 5 elements
  } cases[] = {
      {u"ARRAY LONGINT(aL;5)", u"aL", 16, 24}, {u"ARRAY INTEGER(aI;5)", u"aI", 15, 12},
      {u"ARRAY REAL(aR;5)", u"aR", 14, 48},    {u"ARRAY DATE(aD;5)", u"aD", 17, 36},
      {u"ARRAY TEXT(aT;5)", u"aT", 34, 120},   {u"ARRAY PICTURE(aP;5)", u"aP", 19, 48},
      {u"ARRAY BOOLEAN(aB;5)", u"aB", 22, 1},  {u"ARRAY TIME(aH;5)", u"aH", 32, 24},
      {u"ARRAY BLOB(aX;5)", u"aX", 31, 72},    {u"ARRAY POINTER(aQ;5)", u"aQ", 20, 252},
      {u"ARRAY BOOLEAN(aB;8)", u"aB", 22, 2},
  };
  VariableStore& store = host.FindModel<VariableModel>()->store();
  for (const auto& c : cases) {
    Execute(c.statement);
    ASSERT_EQ(PA_GetLastError(), 0) << Narrow(c.statement);
    const PA_VarBlock* record = store.Find(Scope::Process, c.name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Val(record->kind), c.kind);
    EXPECT_EQ(host.handles().Size(record->value.array.elements), c.bytes) << Narrow(c.statement);
  }
  // Elements written by the language sit where modules read them.
  Execute(u"aL{5}:=77");
  Execute(u"aB{7}:=True");
  const PA_VarBlock* longs = store.Find(Scope::Process, u"aL");
  EXPECT_EQ(tkpa::LoadAt<int32_t>(*longs->value.array.elements + 20), 77);
  EXPECT_EQ((*store.Find(Scope::Process, u"aB")->value.array.elements)[0] & 0x80, 0x80);
  EXPECT_TRUE(Clean());
}

TEST_F(VariablesOnHost, TheReportNamesRecordsNeverReleasedOrHandedBack) {
  Execute(u"ARRAY TEXT(aNames;2)");
  Execute(u"aNames{1}:=\"a\"");
  PA_VarBlock kept = PA_GetVariable(u"aNames");
  PA_VarBlock handedBack = PA_GetVariable(u"aNames");
  PA_SetVariable(u"aNames", handedBack, 0);
  PA_VarBlock released = PA_GetVariable(u"aNames");
  PA_ClearVariable(&released);
  const TeardownReport report = host.Report();
  ASSERT_EQ(report.CountLeaks("variable"), 1u) << report.Text();
  EXPECT_NE(report.Text().find("aNames"), std::string::npos);
  PA_ClearVariable(&kept);
  EXPECT_TRUE(Clean());
  // Clearing it again is a double free the report names.
  PA_ClearVariable(&kept);
  EXPECT_FALSE(host.Report().problems.empty());
}

// Get, resize, set for every kind: the disposals of the cut elements show in the journal (only
// the kinds whose elements own host data make any), and nothing leaks.
TEST_F(VariablesOnHost, ResizeRoundTripsDisposeTheCutElements) {
  const struct {
    const char16_t* declare;
    int32_t selector;  // of the disposals; 0 when the elements own nothing
  } cases[] = {{u"ARRAY TEXT(aCut;5)", -614}, {u"ARRAY PICTURE(aCut;5)", -620},
               {u"ARRAY BLOB(aCut;5)", -434}, {u"ARRAY LONGINT(aCut;5)", 0},
               {u"ARRAY INTEGER(aCut;5)", 0}, {u"ARRAY REAL(aCut;5)", 0},
               {u"ARRAY DATE(aCut;5)", 0},    {u"ARRAY BOOLEAN(aCut;5)", 0},
               {u"ARRAY TIME(aCut;5)", 0},    {u"ARRAY POINTER(aCut;5)", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.declare));
    Execute(u"C_LONGINT(aCut)");  // a new array each time, whatever the kind before
    Execute(c.declare);
    PA_VarBlock array = PA_GetVariable(u"aCut");
    for (int32_t i = 1; i <= 5; ++i) {
      if (c.selector == -614) {
        PA_Unistring s = Text(u"element");
        PA_SetStringInArray(&array, i, &s);
      } else if (c.selector == -620) {
        PA_SetPictureInArray(&array, i, PA_CreatePicture(kPng, sizeof kPng));
      } else if (c.selector == -434) {
        PA_SetBlobInArray(&array, i, PA_VarBlob{1, FromUserData("z", 1)});
      } else {
        PA_SetLongintInArray(&array, i, i);
        PA_SetBooleanInArray(&array, i, 1);
      }
    }
    // Setting an element back to what its getter returned frees nothing.
    if (c.selector == -614) {
      PA_Unistring same = PA_GetStringInArray(array, 2);
      PA_SetStringInArray(&array, 2, &same);
    }
    host.journal().Clear();
    PA_ResizeArray(&array, 2);
    size_t disposals = 0;
    for (const auto& entry : host.journal().entries()) {
      const bool dispose = entry.selector == -614 || entry.selector == -620 ||
                           entry.selector == -410 ||
                           (entry.selector == -434 && entry.sent.param(1) == eHM_Dispose);
      if (dispose) ++disposals;
    }
    EXPECT_EQ(disposals, c.selector != 0 ? 3u : 0u);
    PA_ResizeArray(&array, 4);  // and grow again: empty elements
    EXPECT_EQ(PA_GetArrayNbElements(array), 4);
    EXPECT_EQ(PA_GetLongintInArray(array, 3), 0);
    EXPECT_EQ(PA_GetBooleanInArray(array, 3), 0);
    EXPECT_EQ(Val(PA_GetStringInArray(array, 4).text), nullptr);
    PA_SetVariable(u"aCut", array, 0);
    PA_VarBlock copy = PA_GetVariable(u"aCut");
    EXPECT_EQ(PA_GetArrayNbElements(copy), 4);
    // Kept elements keep their values (longint and time elements hold 2, boolean bits 1).
    const int kept = copy.kind == 16 || copy.kind == 32 ? 2 : copy.kind == 22 ? 1 : 0;
    EXPECT_EQ(PA_GetLongintInArray(copy, 2) + PA_GetBooleanInArray(copy, 2), kept);
    PA_ClearVariable(&copy);
    EXPECT_TRUE(Clean());
  }
}

// A module hands back an array whose header counts more elements than its handle holds; when
// the host resizes it, the lie is reported and no element past the handle is read.
TEST_F(VariablesOnHost, AHeaderCountingPastItsHandleIsAProblemWhenTheHostResizes) {
  Execute(u"ARRAY TEXT(aLie;3)");
  PA_VarBlock array = PA_GetVariable(u"aLie");
  array.value.array.count = 40;
  PA_SetVariable(u"aLie", array, 0);
  Execute(u"ARRAY TEXT(aLie;1)");
  const auto problems = host.Report().problems;
  ASSERT_EQ(problems.size(), 1u) << host.Report().Text();
  EXPECT_EQ(problems[0].what, "array header counts 40 elements in a handle of 80 bytes");
  EXPECT_EQ(problems[0].moduleId, module_->id());
  PA_VarBlock resized = PA_GetVariable(u"aLie");
  EXPECT_EQ(PA_GetArrayNbElements(resized), 1);
  EXPECT_EQ(host.handles().Size(resized.value.array.elements), 40);
  PA_ClearVariable(&resized);
}

}  // namespace
