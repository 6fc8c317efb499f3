// The routines that name no object, in-process: 4 and 26 answer constants, 5 and 6 the locale's
// day and month names, 25 a date of its parts, 7 gathers array elements through an index array
// (also with one array in several places).
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AreaInProcess.h"
#include "VarValues.h"

namespace {

const std::u16string kSentinel = u"unchanged";

class UtilityRoutines : public AreaInProcess {
 protected:
  void Run(int32_t routine, hostsim::RoutineCall& call) {
    PluginBlock block{call.parameters(), call.resultSlot(), nullptr};
    PluginMain(routine, &block);
  }
  std::u16string Name(int32_t routine, int16_t index, int16_t form) {
    hostsim::RoutineCall call(host);
    call.AddShort(index);
    call.AddShort(form);
    call.AddText(kSentinel);
    Run(routine, call);
    return call.TextAt(3);
  }
};

TEST_F(UtilityRoutines, ConstantsAndADateOfItsParts) {
  for (const auto& [routine, answer] : {std::pair<int32_t, int64_t>{4, 0}, {26, 1}}) {
    hostsim::RoutineCall call(host);
    call.AddLong(7777);  // names nothing, and nothing is looked up
    call.PresetSlot(-5);
    Run(routine, call);
    EXPECT_EQ(call.Slot(), answer) << routine;
  }
  hostsim::RoutineCall date(host);
  date.AddDate(1, 1, 2000);
  date.AddShort(2);
  date.AddShort(30);
  date.AddShort(2021);
  Run(25, date);
  EXPECT_EQ(Val(date.DateAt(1).day), 30);  // 30 February, as given
  EXPECT_EQ(Val(date.DateAt(1).month), 2);
  EXPECT_EQ(Val(date.DateAt(1).year), 2021);
  EXPECT_TRUE(Clean());
}

// The names come from the locale the module state was built under; indexes outside the week or
// the year write nothing.
TEST_F(UtilityRoutines, DayAndMonthNamesUnderTwoLocales) {
  const struct {
    int32_t routine;
    int16_t index, form;
    const char16_t* english;
    const char16_t* german;
  } rows[] = {
      {5, 1, 0, u"Sunday", u"Sonntag"},  // day 1 is Sunday
      {5, 2, 1, u"Mon", u"Mo"},          // form 1: abbreviated
      {5, 7, 2, u"Saturday", u"Samstag"},
      {5, 0, 0, nullptr, nullptr},
      {5, 8, 1, nullptr, nullptr},
      {6, 1, 1, u"Jan", u"Jan."},
      {6, 12, 0, u"December", u"Dezember"},
      {6, 0, 0, nullptr, nullptr},
      {6, 13, 1, nullptr, nullptr},
  };
  for (bool german : {false, true}) {
    if (german) {
      Stop();
      const std::pair<LCTYPE, const char16_t*> values[] = {
          {LOCALE_SDAYNAME1 + 6, u"Sonntag"},  {LOCALE_SABBREVDAYNAME1, u"Mo"},
          {LOCALE_SDAYNAME1 + 5, u"Samstag"},  {LOCALE_SABBREVMONTHNAME1, u"Jan."},
          {LOCALE_SMONTHNAME1 + 11, u"Dezember"}};
      for (const auto& [type, value] : values) win32sim::SetLocaleValue(type, value);
      Start();
    }
    for (const auto& row : rows) {
      SCOPED_TRACE(std::to_string(row.routine) + " " + std::to_string(row.index));
      const char16_t* expected = german ? row.german : row.english;
      EXPECT_EQ(Name(row.routine, row.index, row.form), expected != nullptr ? expected : kSentinel);
    }
  }
  EXPECT_TRUE(Clean());
}

// --- Routine 7 ----------------------------------------------------------------------------------

// Element i of an array, shown as text (numbers, dates, texts, and pictures by their width).
class Arrays {
 public:
  explicit Arrays(hostsim::Host& host) : host_(host) {}
  ~Arrays() {
    for (const PA_VarBlock& record : made_) hostsim::ReleaseValue(host_, record, hostsim::kHostOwner);
  }

  // A host array of the kind whose element i holds the value of seed 10 * i (a picture i wide).
  PA_VarBlock Make(uint8_t kind, int32_t count) {
    PA_VarBlock record = hostsim::EmptyValue(host_, kind, count, hostsim::kHostOwner);
    for (int32_t i = 1; i <= count; ++i) Fill(record, i, 10 * i);
    return record;
  }
  // The array after the call is released at the end of the test.
  void Keep(const PA_VarBlock& record) { made_.push_back(record); }

  std::string Show(const PA_VarBlock& record) const {
    std::string shown = std::to_string(PA_GetArrayNbElements(record)) + ":";
    for (int32_t i = 1; i <= PA_GetArrayNbElements(record); ++i) shown += " " + Element(record, i);
    return shown;
  }

 private:
  void Fill(PA_VarBlock& record, int32_t i, int32_t seed) {
    switch (record.kind) {
      case eVK_ArrayReal: PA_SetRealInArray(&record, i, seed + 0.5); break;
      case eVK_ArrayInteger: PA_SetIntegerInArray(&record, i, static_cast<int16_t>(seed)); break;
      case eVK_ArrayLongint:
      case eVK_ArrayTime: PA_SetLongintInArray(&record, i, seed); break;
      case eVK_ArrayBoolean: PA_SetBooleanInArray(&record, i, static_cast<uint8_t>(seed % 20 != 0)); break;
      case eVK_ArrayDate: PA_SetDateInArray(&record, i, static_cast<int16_t>(i), 5, 2021); break;
      case eVK_ArrayText: {
        const std::u16string text = u"t" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        PA_Unistring string = PA_CreateUnistring(text.c_str());
        PA_SetStringInArray(&record, i, &string);
        break;
      }
      case eVK_ArrayPicture: {
        const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', static_cast<unsigned char>(i), 0, 1, 0};
        PA_SetPictureInArray(&record, i, PA_CreatePicture(gif, sizeof gif));
        break;
      }
      default: break;
    }
  }
  std::string Element(const PA_VarBlock& record, int32_t i) const {
    switch (record.kind) {
      case eVK_ArrayReal: return std::to_string(PA_GetRealInArray(record, i)).substr(0, 4);
      case eVK_ArrayInteger: return std::to_string(PA_GetIntegerInArray(record, i));
      case eVK_ArrayLongint:
      case eVK_ArrayTime: return std::to_string(PA_GetLongintInArray(record, i));
      case eVK_ArrayBoolean: return std::to_string(PA_GetBooleanInArray(record, i));
      case eVK_ArrayDate: {
        int16_t d = 0, m = 0, y = 0;
        PA_GetDateInArray(record, i, &d, &m, &y);
        return std::to_string(d) + "/" + std::to_string(m);
      }
      case eVK_ArrayText: {
        const PA_Unistring text = PA_GetStringInArray(record, i);
        return text.text == nullptr ? "-" : std::string(text.text, text.text + text.length);
      }
      case eVK_ArrayPicture: {
        const hostsim::PictureInfo* info = host_.pictures().Find(PA_GetPictureInArray(record, i));
        return info == nullptr ? "-" : "p" + std::to_string(info->width);
      }
      default: return "?";
    }
  }

  hostsim::Host& host_;
  std::vector<PA_VarBlock> made_;
};

class GatherElements : public UtilityRoutines {
 protected:
  // Routine 7 with the three records; answers the destination as the routine wrote it back.
  PA_VarBlock Gather(const PA_VarBlock& index, const PA_VarBlock& source, const PA_VarBlock& destination) {
    hostsim::RoutineCall call(host);
    call.AddVariable(index);
    call.AddVariable(source);
    call.AddVariable(destination);
    Run(7, call);
    return call.VariableAt(3);
  }
  PA_VarBlock Index(uint8_t kind, const std::vector<int32_t>& values) {
    PA_VarBlock record = hostsim::EmptyValue(host, kind, static_cast<int32_t>(values.size()), hostsim::kHostOwner);
    for (size_t i = 0; i < values.size(); ++i) {
      const auto element = static_cast<int32_t>(i + 1);
      if (kind == eVK_ArrayInteger) PA_SetIntegerInArray(&record, element, static_cast<int16_t>(values[i]));
      if (kind == eVK_ArrayLongint) PA_SetLongintInArray(&record, element, values[i]);
      if (kind == eVK_ArrayReal) PA_SetRealInArray(&record, element, values[i]);
    }
    return record;
  }
};

// Index (3; 1; 7) over five elements: the destination has three, the first two copied from
// elements 3 and 1, the third as the resize left it.
TEST_F(GatherElements, EveryKindThroughAnIndexArray) {
  const struct {
    uint8_t kind;
    const char* shown;
  } rows[] = {
      {eVK_ArrayLongint, "3: 30 10 0"},
      {eVK_ArrayInteger, "3: 30 10 0"},
      {eVK_ArrayTime, "3: 30 10 0"},
      {eVK_ArrayReal, "3: 30.5 10.5 0.00"},
      {eVK_ArrayBoolean, "3: 1 1 0"},
      {eVK_ArrayDate, "3: 3/5 1/5 0/0"},
      {eVK_ArrayText, "3: t3 t1 -"},
      {eVK_ArrayPicture, "3: p3 p1 -"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    Arrays arrays(host);
    const PA_VarBlock index = Index(eVK_ArrayInteger, {3, 1, 7});
    const PA_VarBlock source = arrays.Make(row.kind, 5);
    const PA_VarBlock destination = hostsim::EmptyValue(host, row.kind, 0, hostsim::kHostOwner);
    const std::string sourceBefore = arrays.Show(source);
    const PA_VarBlock result = Gather(index, source, destination);
    EXPECT_EQ(arrays.Show(result), row.shown);
    EXPECT_EQ(arrays.Show(source), sourceBefore);
    arrays.Keep(index);
    arrays.Keep(source);
    arrays.Keep(result);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(GatherElements, RecordsThatDoNotFitChangeNothing) {
  {
  Arrays arrays(host);
  const PA_VarBlock longs = arrays.Make(eVK_ArrayLongint, 3);
  const PA_VarBlock texts = arrays.Make(eVK_ArrayText, 3);
  const PA_VarBlock realIndex = Index(eVK_ArrayReal, {1, 2});
  const PA_VarBlock index = Index(eVK_ArrayLongint, {1});
  PA_VarBlock scalar{};
  scalar.kind = eVK_Longint;
  const struct {
    const char* what;
    PA_VarBlock index, source, destination;
  } rows[] = {
      {"a real index", realIndex, longs, longs},
      {"kinds that differ", index, longs, texts},
      {"a destination that is no array", index, scalar, scalar},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string before = arrays.Show(row.destination);
    const PA_VarBlock result = Gather(row.index, row.source, row.destination);
    EXPECT_EQ(arrays.Show(result), before);
    EXPECT_EQ(Val(result.value.array.count), Val(row.destination.value.array.count));
  }
  for (const PA_VarBlock& record : {longs, texts, realIndex, index}) arrays.Keep(record);
  }
  EXPECT_TRUE(Clean());
}

// The host passes one array as source and destination, or in all three places: every element is
// read before the destination is resized or written.
TEST_F(GatherElements, OneArrayInSeveralPlaces) {
  {
    Arrays arrays(host);
    const PA_VarBlock texts = arrays.Make(eVK_ArrayText, 3);
    const PA_VarBlock index = Index(eVK_ArrayLongint, {2, 1});
    const PA_VarBlock result = Gather(index, texts, texts);  // "t3" is cut off by the resize
    EXPECT_EQ(arrays.Show(result), "2: t2 t1");
    arrays.Keep(index);
    arrays.Keep(result);
  }
  {
    Arrays arrays(host);
    const PA_VarBlock pictures = arrays.Make(eVK_ArrayPicture, 3);
    const PA_VarBlock index = Index(eVK_ArrayInteger, {3, 3, 1, 2});
    const PA_VarBlock result = Gather(index, pictures, pictures);
    EXPECT_EQ(arrays.Show(result), "4: p3 p3 p1 p2");
    arrays.Keep(index);
    arrays.Keep(result);
  }
  {
    Arrays arrays(host);
    const PA_VarBlock all = Index(eVK_ArrayLongint, {2, 3, 1, 9});
    const PA_VarBlock result = Gather(all, all, all);
    EXPECT_EQ(arrays.Show(result), "4: 3 1 2 9");
    arrays.Keep(result);
  }
  EXPECT_TRUE(Clean());
}

// A source element that holds no picture is copied as an empty picture: the destination's
// element gives up the picture it held, in another array and in the same one.
TEST_F(GatherElements, AnElementWithoutAPictureIsCopiedAsAnEmptyOne) {
  const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 7, 0, 1, 0};
  {
    Arrays arrays(host);
    PA_VarBlock source = hostsim::EmptyValue(host, eVK_ArrayPicture, 2, hostsim::kHostOwner);
    PA_SetPictureInArray(&source, 1, PA_CreatePicture(gif, sizeof gif));
    const PA_VarBlock destination = arrays.Make(eVK_ArrayPicture, 2);
    const PA_VarBlock index = Index(eVK_ArrayLongint, {2, 1});
    const PA_VarBlock result = Gather(index, source, destination);
    EXPECT_EQ(arrays.Show(result), "2: p0 p7");
    for (const PA_VarBlock& record : {source, index, result}) arrays.Keep(record);
  }
  {
    Arrays arrays(host);
    PA_VarBlock pictures = hostsim::EmptyValue(host, eVK_ArrayPicture, 2, hostsim::kHostOwner);
    PA_SetPictureInArray(&pictures, 1, PA_CreatePicture(gif, sizeof gif));
    const PA_VarBlock index = Index(eVK_ArrayInteger, {2, 1});
    const PA_VarBlock result = Gather(index, pictures, pictures);
    EXPECT_EQ(arrays.Show(result), "2: p0 p7");
    arrays.Keep(index);
    arrays.Keep(result);
  }
  EXPECT_TRUE(Clean());
}

// Host code run by a host call of a gather (the destination's resize, -434) gathers again with an
// array of the running gather, passed as the host's variable holds it. The running gather fills its destination
// as it would alone; the one it ran changes nothing.
TEST_F(GatherElements, AGatherRunByTheHostCallsOfAnotherOnItsArraysChangesNothing) {
  const struct {
    const char* what;
    int32_t destinationCount;         // the running gather's destination
    std::vector<int32_t> outerIndex;  // over five texts
    const char* outerResult;
    bool innerWritesTheDestination;   // or reads it as its source
    int32_t innerCount;               // the count the host gives the inner call for that array
  } rows[] = {
      {"into the same destination, as it was", 0, {1, 2, 3, 4, 5}, "5: t1 t2 t3 t4 t5", true, 0},
      {"into the same destination, as resized", 0, {1, 2, 3, 4, 5}, "5: t1 t2 t3 t4 t5", true, 5},
      {"from the destination as it was", 5, {2}, "1: t2", false, 5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    {
      Arrays arrays(host);
      const PA_VarBlock source = arrays.Make(eVK_ArrayText, 5);
      const PA_VarBlock destination = arrays.Make(eVK_ArrayText, row.destinationCount);
      const PA_VarBlock outerIndex = Index(eVK_ArrayLongint, row.outerIndex);
      const PA_VarBlock innerIndex = Index(eVK_ArrayLongint, {5, 4, 3});
      const PA_VarBlock other = arrays.Make(eVK_ArrayText, 2);
      PA_VarBlock shared = destination;
      shared.value.array.count = row.innerCount;
      std::string innerResult;
      std::string innerExpected;
      bool ran = false;
      host.handlers().Override(-434, [&](hostsim::CallContext& c) {
        (*c.host.handlers().Model(-434, c.block.param1))(c);
        if (!ran && c.block.param1 == eHM_SetSize && c.block.handle == destination.value.array.elements) {
          ran = true;
          const PA_VarBlock& innerDestination = row.innerWritesTheDestination ? shared : other;
          innerExpected = arrays.Show(innerDestination);
          const PA_VarBlock result =
              Gather(innerIndex, row.innerWritesTheDestination ? source : shared, innerDestination);
          innerResult = arrays.Show(result);
          const HostHandle written = result.value.array.elements;
          const HostHandle given = innerDestination.value.array.elements;
          EXPECT_EQ(written, given);
        }
      });
      const PA_VarBlock result = Gather(outerIndex, source, destination);
      host.handlers().RemoveOverride(-434);
      ASSERT_TRUE(ran);
      EXPECT_EQ(innerResult, innerExpected);
      EXPECT_EQ(arrays.Show(result), row.outerResult);
      for (const PA_VarBlock& record : {source, outerIndex, innerIndex, other, result}) arrays.Keep(record);
    }
    EXPECT_TRUE(Clean());
  }
}


// Routine 7 when the host does not make what the destination takes over (a text, a picture's
// copy, the empty picture that stands for a source element without one) or does not resize the
// destination: the destination stays as it was rather than taking empty elements for the copies
// refused or only some of the elements, nothing made is left behind, and the same gather works
// once the host answers again. Index (5; 4; 0; 3; 6) over six elements, the sixth empty.
TEST_F(GatherElements, WhatTheHostDoesNotMakeLeavesTheDestinationAsItWas) {
  enum class Fault { Error, NoAnswer, NoMemory };
  const struct {
    const char* what;
    uint8_t kind;
    int32_t selector;
    int64_t subOperation;  // of the handle calls: only those of the destination's handle count
    int nth;
    Fault fault;
    const char* before;
    const char* gathered;
  } rows[] = {
      {"the second text", eVK_ArrayText, eHS_CreateUnistring, 0, 2, Fault::Error, "2: t1 t2", "5: t5 t4 - t3 "},
      {"the first text", eVK_ArrayText, eHS_CreateUnistring, 0, 1, Fault::NoAnswer, "2: t1 t2", "5: t5 t4 - t3 "},
      {"the third text", eVK_ArrayText, 0, 0, 3, Fault::NoMemory, "2: t1 t2", "5: t5 t4 - t3 "},
      {"the texts' room", eVK_ArrayText, 0, 0, 5, Fault::NoMemory, "2: t1 t2", "5: t5 t4 - t3 "},
      {"a picture's copy", eVK_ArrayPicture, eHS_DuplicatePicture, 0, 2, Fault::Error, "2: p1 p2", "5: p5 p4 - p3 p0"},
      {"the last picture's copy", eVK_ArrayPicture, eHS_DuplicatePicture, 0, 3, Fault::NoAnswer, "2: p1 p2",
       "5: p5 p4 - p3 p0"},
      {"the empty picture", eVK_ArrayPicture, eHS_CreatePicture, 0, 1, Fault::Error, "2: p1 p2", "5: p5 p4 - p3 p0"},
      {"the pictures' room", eVK_ArrayPicture, eHS_HandleMemory, eHM_SetSize, 1, Fault::Error, "2: p1 p2",
       "5: p5 p4 - p3 p0"},
      {"the size of the dates", eVK_ArrayDate, eHS_HandleMemory, eHM_GetSize, 1, Fault::NoAnswer, "2: 1/5 2/5",
       "5: 5/5 4/5 0/0 3/5 0/0"},
      {"the dates' room", eVK_ArrayDate, eHS_HandleMemory, eHM_SetSize, 1, Fault::Error, "2: 1/5 2/5",
       "5: 5/5 4/5 0/0 3/5 0/0"},
      {"the longints' room", eVK_ArrayLongint, 0, 0, 1, Fault::NoMemory, "2: 10 20", "5: 50 40 0 30 0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    {
      Arrays arrays(host);
      const PA_VarBlock index = Index(eVK_ArrayLongint, {5, 4, 0, 3, 6});
      PA_VarBlock source = arrays.Make(row.kind, 5);
      PA_ResizeArray(&source, 6);
      const PA_VarBlock destination = arrays.Make(row.kind, 2);
      ASSERT_EQ(arrays.Show(destination), row.before);
      const HostHandle resized = destination.value.array.elements;
      int calls = 0;
      if (row.fault == Fault::NoMemory) {
        host.faults().FailMemoryOn(row.nth);
      } else if (row.subOperation != 0) {
        host.handlers().Override(eHS_HandleMemory, [&](hostsim::CallContext& c) {
          const bool failed = c.block.param1 == row.subOperation && c.block.handle == resized && ++calls == row.nth;
          if (!failed) {
            (*c.host.handlers().Model(eHS_HandleMemory, c.block.param1))(c);
          } else if (row.fault == Fault::Error) {
            c.block.error = hostsim::kHostMemoryError;
          }
        });
      } else if (row.fault == Fault::Error) {
        host.faults().ErrorOn(row.selector, row.nth, hostsim::kHostMemoryError);
      } else {
        host.faults().NoAnswerOn(row.selector, row.nth);
      }
      const PA_VarBlock kept = Gather(index, source, destination);
      host.faults().Clear();
      host.handlers().RemoveOverride(eHS_HandleMemory);
      EXPECT_EQ(arrays.Show(kept), row.before);
      const PA_VarBlock result = Gather(index, source, kept);
      EXPECT_EQ(arrays.Show(result), row.gathered);
      for (const PA_VarBlock& record : {index, source, result}) arrays.Keep(record);
    }
    EXPECT_TRUE(Clean());
  }
}

// Index and source arrays are read only as far as their handles hold elements: a count that
// claims more (a short handle, an empty one) does not have routine 7 read past them.
TEST_F(GatherElements, ShortArraysAreReadAsFarAsTheirHandlesHoldElements) {
  const struct {
    const char* what;
    std::vector<int32_t> index;
    int32_t indexBytes;   // -1: as made
    int32_t sourceBytes;  // of five longints, elements 0 to 5 taking 24
    const char* shown;
  } rows[] = {
      {"a short index", {2, 1, 2, 1}, 12, -1, "2: 20 10"},
      {"an empty index", {2, 1}, 0, -1, "0:"},
      {"a short source", {1, 4, 2}, -1, 12, "3: 10 0 20"},
      {"an empty source", {1, 2}, -1, 0, "2: 0 0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    {
      Arrays arrays(host);
      const PA_VarBlock index = Index(eVK_ArrayLongint, row.index);
      const PA_VarBlock source = arrays.Make(eVK_ArrayLongint, 5);
      const PA_VarBlock destination = hostsim::EmptyValue(host, eVK_ArrayLongint, 0, hostsim::kHostOwner);
      for (const auto& [record, bytes] : {std::pair{index, row.indexBytes}, std::pair{source, row.sourceBytes}}) {
        if (bytes >= 0) {
          ASSERT_TRUE(host.handles().Resize(record.value.array.elements, bytes, hostsim::kHostOwner));
        }
      }
      const PA_VarBlock result = Gather(index, source, destination);
      EXPECT_EQ(arrays.Show(result), row.shown);
      for (const PA_VarBlock& record : {index, result}) arrays.Keep(record);
    }
    EXPECT_TRUE(Clean());
  }
}

// Host code run by a host call of a gather (a text made, a picture copied, a destination's old
// text disposed of) resizes one of its arrays through its variable, as a routine that
// fills the array or a statement of the host language does. The index was read before: the gather
// goes on. A source resized leaves the destination as it was; a destination resized keeps what
// that code left and what was stored before it ran, and the gather writes nothing more.
TEST_F(GatherElements, HostCodeThatResizesAnArrayDuringTheCopiesOrStores) {
  const struct {
    const char* what;
    uint8_t kind;
    int32_t selector;
    int parameter;  // whose variable is resized at the first call of the selector
    int32_t count;  // to that many elements
    const char* destination;
  } rows[] = {
      {"the index, as a text is made", eVK_ArrayText, eHS_CreateUnistring, 1, 1, "5: t5 t4 t3 t2 t1"},
      {"the source, as a text is made", eVK_ArrayText, eHS_CreateUnistring, 2, 1, "5: t1 t2 t3 t4 t5"},
      {"the source, as a picture is copied", eVK_ArrayPicture, eHS_DuplicatePicture, 2, 1, "5: p1 p2 p3 p4 p5"},
      {"the destination, as its old text goes", eVK_ArrayText, eHS_DisposeUnistring, 3, 1, "1: t5"},
      {"the destination to none, as its old text goes", eVK_ArrayText, eHS_DisposeUnistring, 3, 0, "0:"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    {
      Arrays arrays(host);
      hostsim::RoutineCall call(host);
      call.AddVariable(Index(eVK_ArrayLongint, {5, 4, 3, 2, 1}));
      call.AddVariable(arrays.Make(row.kind, 5));
      call.AddVariable(arrays.Make(row.kind, 5));
      bool resized = false;
      host.handlers().Override(row.selector, [&](hostsim::CallContext& c) {
        (*c.host.handlers().Model(row.selector, c.block.param1))(c);
        if (resized) return;
        resized = true;
        PA_ResizeArray(static_cast<PA_VarBlock*>(call.ElementAt(row.parameter)), row.count);
      });
      Run(7, call);
      host.handlers().RemoveOverride(row.selector);
      EXPECT_TRUE(resized);
      EXPECT_EQ(arrays.Show(call.VariableAt(3)), row.destination);
      for (int parameter : {1, 2, 3}) arrays.Keep(call.VariableAt(parameter));
    }
    EXPECT_TRUE(Clean());
  }
}

}  // namespace
