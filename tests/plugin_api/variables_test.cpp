// Host variable records: the value layout each builder writes, the defaults of the readers, the
// names and selectors of the by-name calls, and the pointer functions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "FakeHeap.h"

namespace {

// Checks host variable records at the level of their bytes and through the calls that carry them.
// Builders run on records filled with a known byte, and the helpers here read values back at fixed
// offsets, so both written and untouched bytes can be checked. Handlers stand in for the host by
// reading or filling the record whose address arrives in the handle field. The creation tests use
// a FakeHeap, which tracks handles and their sizes, to check what a new variable owns.
int64_t P(const void* p) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(p)); }

// Gives a record in which every byte is the same, so a byte that a builder leaves alone still
// shows the fill. The '=' operation below depends on this: its operator byte stays 0xEE.
PA_VarBlock Filled(uint8_t byte) {
  PA_VarBlock record;
  std::memset(&record, byte, sizeof record);
  return record;
}

const uint8_t* Bytes(const PA_VarBlock& record) {
  return reinterpret_cast<const uint8_t*>(&record);
}

template <typename T>
T At(const PA_VarBlock& record, size_t offset) {
  // The value is copied out because the offsets, such as 2 for a double, are not aligned for the
  // type. Reading through a cast pointer would be undefined behaviour.
  T value;
  std::memcpy(&value, Bytes(record) + offset, sizeof value);
  return value;
}

int gPicture;
char gBlobBytes[5] = "blob";

TEST(VariableBuilders, EachKindWritesItsLayout) {
  FakeHost host;
  host.handler = [](int32_t selector, HostCallBlock& b) {
    if (selector == -424) b.handle = reinterpret_cast<void*>(0x1000);  // FromUserData
    if (selector == -434) b.param2 = 77;                               // GetHandleSize
  };
  PA_Unistring text{3, nullptr, 5, 6};
  const struct {
    const char* name;
    std::function<void(PA_VarBlock*)> build;
    uint8_t kind;
    uint8_t reference;
    std::function<void(const PA_VarBlock&)> check;
  } cases[] = {
      {"real", [](PA_VarBlock* r) { PA_SetRealVariable(r, 2.5); }, 1, 0,
       [](const PA_VarBlock& r) { EXPECT_EQ(At<double>(r, 2), 2.5); }},
      {"longint", [](PA_VarBlock* r) { PA_SetLongintVariable(r, -9); }, 9, 0,
       [](const PA_VarBlock& r) { EXPECT_EQ(At<int32_t>(r, 2), -9); }},
      {"time", [](PA_VarBlock* r) { PA_SetTimeVariable(r, 3600); }, 11, 0,
       [](const PA_VarBlock& r) { EXPECT_EQ(At<int32_t>(r, 2), 3600); }},
      {"date", [](PA_VarBlock* r) { PA_SetDateVariable(r, 14, 12, 2026); }, 4, 0,
       [](const PA_VarBlock& r) {
         EXPECT_EQ(At<int16_t>(r, 2), 14);
         EXPECT_EQ(At<int16_t>(r, 4), 12);
         EXPECT_EQ(At<int16_t>(r, 6), 2026);
       }},
      {"boolean", [](PA_VarBlock* r) { PA_SetBooleanVariable(r, 1); }, 6, 0,
       [](const PA_VarBlock& r) { EXPECT_EQ(At<uint8_t>(r, 2), 1); }},
      {"picture", [](PA_VarBlock* r) { PA_SetPictureVariable(r, &gPicture); }, 10, 0,
       [](const PA_VarBlock& r) { EXPECT_EQ(At<void*>(r, 2), &gPicture); }},
      {"text", [&text](PA_VarBlock* r) { PA_SetStringVariable(r, &text); }, 33, 0,
       [&text](const PA_VarBlock& r) { EXPECT_EQ(std::memcmp(Bytes(r) + 2, &text, 20), 0); }},
      {"blob", [](PA_VarBlock* r) { PA_SetBlobVariable(r, gBlobBytes, 4); }, 30, 0,
       [](const PA_VarBlock& r) {
         EXPECT_EQ(At<int32_t>(r, 2), 4);
         EXPECT_EQ(At<int64_t>(r, 6), 0x1000);
       }},
      {"blob handle",
       [](PA_VarBlock* r) { PA_SetBlobHandleVariable(r, reinterpret_cast<HostHandle>(0x2000)); },
       30, 0,
       [](const PA_VarBlock& r) {
         // The caller gives no size, so the builder asks the host for it; 77 is the handler's
         // answer. The handle is stored as given, while the byte version above stores the new
         // handle 0x1000.
         EXPECT_EQ(At<int32_t>(r, 2), 77);
         EXPECT_EQ(At<int64_t>(r, 6), 0x2000);
       }},
      {"table and field", [](PA_VarBlock* r) { PA_SetTableFieldVariable(r, 2, 5); }, 3, 1,
       [](const PA_VarBlock& r) {
         // The record stores the field before the table, the reverse of the argument order: table
         // 2, field 5 becomes 5 at offset 2 and 2 at offset 4.
         EXPECT_EQ(At<int16_t>(r, 2), 5);
         EXPECT_EQ(At<int16_t>(r, 4), 2);
         EXPECT_EQ(At<int16_t>(r, 6), 0);
       }},
      {"operation *", [](PA_VarBlock* r) { PA_SetOperationVariable(r, u'*'); }, 0, 1,
       [](const PA_VarBlock& r) { EXPECT_EQ(At<uint8_t>(r, 2), 3); }},
      {"operation <", [](PA_VarBlock* r) { PA_SetOperationVariable(r, u'<'); }, 0, 1,
       [](const PA_VarBlock& r) { EXPECT_EQ(At<uint8_t>(r, 2), 4); }},
      {"operation >", [](PA_VarBlock* r) { PA_SetOperationVariable(r, u'>'); }, 0, 1,
       [](const PA_VarBlock& r) { EXPECT_EQ(At<uint8_t>(r, 2), 5); }},
      // '=' sets only the kind and reference bytes.
      {"operation =", [](PA_VarBlock* r) { PA_SetOperationVariable(r, u'='); }, 0, 1,
       [](const PA_VarBlock& r) { EXPECT_EQ(At<uint8_t>(r, 2), 0xEE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PA_VarBlock record = Filled(0xEE);
    c.build(&record);
    EXPECT_EQ(Val(record.kind), c.kind);
    EXPECT_EQ(Val(record.reference), c.reference);
    c.check(record);
  }
}

TEST(VariableBuilders, BlobWithoutBytesIsEmptyAndCallsNothing) {
  FakeHost host;
  PA_VarBlock record = Filled(0xEE);
  // A null pointer outweighs the size: the 10 is stored as 0, and no handle is made.
  PA_SetBlobVariable(&record, nullptr, 10);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(Val(record.kind), 30);
  EXPECT_EQ(At<int32_t>(record, 2), 0);
  EXPECT_EQ(At<void*>(record, 6), nullptr);
}

TEST(VariableReaders, ReadTheirKindAndGiveTheDefaultForAnyOther) {
  PA_VarBlock longint{}, time{}, real{}, boolean{}, picture{}, blob{}, date{};
  PA_SetLongintVariable(&longint, 42);
  PA_SetTimeVariable(&time, 7);
  PA_SetRealVariable(&real, 1.5);
  PA_SetBooleanVariable(&boolean, 1);
  PA_SetPictureVariable(&picture, &gPicture);
  // Filled by hand because PA_SetBlobHandleVariable would ask a host for the size, and this test
  // has none.
  blob.kind = 30;
  blob.value.blob.handle = reinterpret_cast<HostHandle>(0x40);
  PA_SetDateVariable(&date, 1, 2, 3);
  const PA_VarBlock all[] = {longint, time, real, boolean, picture, blob, date};
  // Every reader runs on every record, so each must test the kind before it reads the value.
  // Without that test the time reader would return 42 for the longint record instead of 0.
  for (const PA_VarBlock& r : all) {
    SCOPED_TRACE(static_cast<int>(r.kind));
    EXPECT_EQ(PA_GetLongintVariable(r), r.kind == 9 ? 42 : 0);
    EXPECT_EQ(PA_GetTimeVariable(r), r.kind == 11 ? 7 : 0);
    EXPECT_EQ(PA_GetRealVariable(r), r.kind == 1 ? 1.5 : 0.0);
    EXPECT_EQ(PA_GetBooleanVariable(r), r.kind == 6 ? 1 : 0);
    EXPECT_EQ(PA_GetPictureVariable(r), r.kind == 10 ? &gPicture : nullptr);
    EXPECT_EQ(PA_GetBlobHandleVariable(r),
              r.kind == 30 ? reinterpret_cast<HostHandle>(0x40) : nullptr);
    int16_t d = -1, m = -1, y = -1;
    // The date reader has no default value: for any other kind it leaves the outputs as they were,
    // here -1.
    PA_GetDateVariable(r, &d, &m, &y);
    EXPECT_EQ(d, r.kind == 4 ? 1 : -1);
    EXPECT_EQ(y, r.kind == 4 ? 3 : -1);
  }
}

TEST(VariableReaders, OlderKindsReadAsTextAndTextArray) {
  const struct {
    uint8_t kind, unified;
  } cases[] = {{0, 33}, {2, 33}, {24, 33}, {18, 34}, {21, 34}, {33, 33}, {9, 9}, {7, 7}};
  for (const auto& c : cases) {
    PA_VarBlock record{};
    record.kind = c.kind;
    EXPECT_EQ(PA_GetVariableKind(record), c.unified) << static_cast<int>(c.kind);
  }
}

TEST(VariableByName, InterprocessPrefixChoosesTheSelectorAndIsRemoved) {
  const std::u16string longName = u"<>" + std::u16string(200, u'x');
  const struct {
    std::u16string name;
    int32_t getSelector, setSelector;
    std::u16string sent;
  } cases[] = {
      {u"vName", -19, -20, u"vName"},
      {u"<>ipName", -125, -126, u"ipName"},
      {u"<ip", -19, -20, u"<ip"},
      {u"<>", -125, -126, u""},
      // The shift is a bounded copy of 256 bytes: at most 127 units remain.
      {longName, -125, -126, std::u16string(127, u'x')},
      {u"\u25CAx", -19, -20, u"\u25CAx"},  // the lozenge is the calendar copy's alone
  };
  // Get and set have to agree on the prefix, or a value would be stored under one scope and looked
  // up in the other. A single '<' is not a prefix and stays in the name.
  for (const auto& c : cases) {
    FakeHost host;
    PA_GetVariable(c.name.c_str());
    EXPECT_EQ(Val(host.last().selector), c.getSelector);
    EXPECT_EQ(std::u16string(host.last().sent.text1), c.sent);
    PA_VarBlock value{};
    PA_SetLongintVariable(&value, 5);
    PA_SetVariable(c.name.c_str(), value, 1);
    EXPECT_EQ(Val(host.last().selector), c.setSelector);
    EXPECT_EQ(std::u16string(host.last().sent.text1), c.sent);
    EXPECT_EQ(Val(host.last().sent.flag), 1);
  }
}

TEST(VariableByName, GetReadsTheRecordTheHostWritesAndSetSendsTheValue) {
  FakeHost host;
  host.handler = [](int32_t selector, HostCallBlock& b) {
    PA_VarBlock* record = static_cast<PA_VarBlock*>(b.handle);
    if (selector == -19) PA_SetLongintVariable(record, 1234);
    if (selector == -20) {
      // The value is checked inside the handler, while the record the wrapper passed is certain to
      // be alive.
      EXPECT_EQ(PA_GetRealVariable(*record), 0.5);
    }
    b.error = selector == -19 ? 0 : -43;
  };
  EXPECT_EQ(PA_GetLongintVariable(PA_GetVariable(u"v")), 1234);
  EXPECT_EQ(PA_GetLastError(), 0);
  PA_VarBlock value{};
  PA_SetRealVariable(&value, 0.5);
  PA_SetVariable(u"v", value, 0);
  EXPECT_EQ(PA_GetLastError(), -43);
  EXPECT_EQ(Val(host.last().sent.flag), 0);
}

TEST(VariableByName, UnansweredGetReadsAsUndefined) {
  {
    FakeHost host;  // writes nothing
    EXPECT_EQ(PA_GetVariableKind(PA_GetVariable(u"v")), 5);
  }
  // The inner block has destroyed the host, so this call finds none. The kind is undefined as
  // before, and only the last error tells the two cases apart.
  EXPECT_EQ(PA_GetVariableKind(PA_GetVariable(u"v")), 5);  // no host at all
  EXPECT_EQ(PA_GetLastError(), eLE_NotInitialised);
}

TEST(VariableByName, StringVariableSendsTheRecordAndReadsTheStringSlot) {
  FakeHost host;
  static char16_t hostText[] = u"hi";
  host.handler = [](int32_t, HostCallBlock& b) {
    EXPECT_EQ(Val(b.unistring.length), 0);
    // The record is sent with its older kind 24 as it stands; the mapping to 33 applies when the
    // kind is read, not here.
    EXPECT_EQ(Val(static_cast<PA_VarBlock*>(b.handle)->kind), 24);
    b.unistring = PA_Unistring{2, hostText, 0, 0};
    b.error = -1;
  };
  sErrorCode = 9;
  PA_VarBlock record{};
  record.kind = 24;
  const PA_Unistring text = PA_GetStringVariable(record);
  EXPECT_EQ(Val(host.last().selector), -615);
  // The same pointer comes back, so the text is not copied and stays the host's.
  EXPECT_EQ(Val(text.text), hostText);
  EXPECT_EQ(PA_GetLastError(), 9);  // untouched
}

TEST(VariableByName, ClearSendsTheRecordsAddress) {
  FakeHost host;
  host.handler = [](int32_t, HostCallBlock& b) { b.error = -5; };
  PA_VarBlock record{};
  PA_ClearVariable(&record);
  EXPECT_EQ(Val(host.last().selector), -410);
  // The caller's own record is passed by address, not a copy, so that the host can clear it in
  // place.
  EXPECT_EQ(Val(host.last().sent.pointer1), static_cast<void*>(&record));
  EXPECT_EQ(PA_GetLastError(), 0);  // cleared
}

// Each byte holds its own offset, so a block copied to the wrong place shows up in a comparison.
// The kind and scope are set afterwards because the fill would overwrite them.
PA_PointerBlock VariablePointer(uint8_t scope) {
  PA_PointerBlock pointer;
  auto* bytes = reinterpret_cast<uint8_t*>(&pointer);
  for (size_t i = 0; i < sizeof pointer; ++i) bytes[i] = static_cast<uint8_t>(i);
  pointer.pointerKind = 1;
  pointer.scope = scope;
  return pointer;
}

PA_PointerBlock TableFieldPointer(int16_t table, int16_t field) {
  PA_PointerBlock pointer{};
  pointer.pointerKind = 2;
  pointer.target.tableField.table = table;
  pointer.target.tableField.field = field;
  return pointer;
}

TEST(Pointers, KindOfEachPointer) {
  const PA_PointerBlock variable = VariablePointer(0), table = TableFieldPointer(3, 0),
                        field = TableFieldPointer(3, 4);
  EXPECT_EQ(PA_GetPointerKind(nullptr), -1);
  EXPECT_EQ(PA_GetPointerKind(&variable), 0);
  // The kinds returned are not the stored ones: a stored 1 gives 0, while a stored 2 gives 1 or 2
  // depending on whether the field number is 0.
  EXPECT_EQ(PA_GetPointerKind(&table), 1);
  EXPECT_EQ(PA_GetPointerKind(&field), 2);
}

TEST(Pointers, ReferencesBuiltFromPointers) {
  const PA_PointerBlock field = TableFieldPointer(2, 5);
  PA_VarBlock record = Filled(0xEE);
  PA_SetVariableOrFieldReference(&record, &field);
  EXPECT_EQ(Val(record.kind), 3);
  EXPECT_EQ(Val(record.reference), 1);
  EXPECT_EQ(At<int16_t>(record, 2), 5);
  EXPECT_EQ(At<int16_t>(record, 4), 2);

  // Indexed by scope, so scope 2 has to give kind 35. Four entries make 3 the last valid scope,
  // which is why 4 serves as the bad one below.
  const uint8_t scopeCodes[] = {26, 9, 35, 13};
  for (uint8_t scope = 0; scope < 4; ++scope) {
    const PA_PointerBlock variable = VariablePointer(scope);
    const auto* source = reinterpret_cast<const uint8_t*>(&variable);
    record = Filled(0xEE);
    PA_SetVariableOrFieldReference(&record, &variable);
    EXPECT_EQ(Val(record.kind), scopeCodes[scope]);
    EXPECT_EQ(Val(record.reference), 1);
    EXPECT_EQ(std::memcmp(Bytes(record) + 2, source + 2, 36), 0);
    EXPECT_EQ(Bytes(record)[38], scope);
    // The scope byte sits at offset 38 of the record, so the last four bytes of the pointer, from
    // offset 38, move up by two to offset 40.
    EXPECT_EQ(std::memcmp(Bytes(record) + 40, source + 38, 4), 0);
  }

  // A null pointer, and a variable pointer with a scope outside the table, change nothing.
  const PA_PointerBlock badScope = VariablePointer(4);
  // The cast gives both list elements the same type; a plain nullptr beside a pointer would not
  // let the list type be deduced.
  for (const PA_PointerBlock* pointer : {static_cast<const PA_PointerBlock*>(nullptr), &badScope}) {
    record = Filled(0xEE);
    PA_SetVariableOrFieldReference(&record, pointer);
    const PA_VarBlock untouched = Filled(0xEE);
    EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0);
  }
}

TEST(Pointers, ValueCallsSendThePointerAndTheRecord) {
  FakeHost host;
  host.handler = [](int32_t selector, HostCallBlock& b) {
    if (selector == -585) PA_SetLongintVariable(static_cast<PA_VarBlock*>(b.handle), 8);
    if (selector == -586) {
      EXPECT_EQ(PA_GetLongintVariable(*static_cast<PA_VarBlock*>(b.handle)), 9);
    }
  };
  PA_PointerBlock pointer = VariablePointer(1);
  EXPECT_EQ(PA_GetLongintVariable(PA_GetPointerValue(&pointer)), 8);
  // The pointer block's address travels as a number in param1, which leaves the handle field free
  // for the value record.
  EXPECT_EQ(Val(host.last().sent.param1), P(&pointer));
  PA_VarBlock value{};
  PA_SetLongintVariable(&value, 9);
  PA_SetPointerValue(&pointer, value);
  EXPECT_EQ(Val(host.last().selector), -586);
  EXPECT_EQ(Val(host.last().sent.param1), P(&pointer));

  // Emptied so that the last check covers the null cases alone. Reading through null gives an
  // undefined value and clears the error, whereas writing through null reports one, and neither
  // reaches the host.
  host.calls.clear();
  sErrorCode = 3;
  EXPECT_EQ(Val(PA_GetPointerValue(nullptr).kind), 5);
  EXPECT_EQ(PA_GetLastError(), 0);
  PA_SetPointerValue(nullptr, value);
  EXPECT_EQ(PA_GetLastError(), eLE_NullPointerValue);
  EXPECT_TRUE(host.calls.empty());
}

TEST(CreateVariable, EachKindStartsWithItsEmptyValue) {
  const struct {
    uint8_t kind;
    size_t elementBytes;  // of the new element handle; 0 for kinds that are not arrays
    // Text and picture arrays need a third call, for the value of element 0. A plain picture, blob
    // or text needs one call for its empty value, and the remaining kinds need none.
    int32_t expectedCalls;  // an array's element handle is made, then its size asked
  } cases[] = {
      {1, 0, 0},  {4, 0, 0},  {6, 0, 0},   {9, 0, 0},  {11, 0, 0},  {5, 0, 0},
      {8, 0, 0},  {3, 0, 0},  {13, 0, 0},  {20, 0, 0}, {23, 0, 0},  {10, 0, 1},
      {30, 0, 1}, {33, 0, 1}, {14, 8, 2},  {15, 2, 2}, {16, 4, 2},  {17, 6, 2},
      {22, 2, 2}, {32, 4, 2}, {31, 12, 2}, {19, 8, 3}, {34, 20, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    FakeHeap heap;
    PA_VarBlock record = PA_CreateVariable(c.kind);
    EXPECT_EQ(Val(record.kind), c.kind);
    EXPECT_EQ(Val(record.reference), 0);
    EXPECT_EQ(static_cast<int32_t>(heap.calls.size()), c.expectedCalls);
    if (c.elementBytes == 0) {
      if (c.kind == 30) {
        EXPECT_EQ(Val(record.value.blob.size), 0);
        EXPECT_EQ(heap.SizeOf(record.value.blob.handle), 0u);
      }
      if (c.kind == 10) {
        EXPECT_EQ(Val(heap.last().selector), -617);
      }
      if (c.kind == 33) {
        EXPECT_EQ(Val(record.value.text.length), 0);
      }
      continue;
    }
    const HostHandle handle = record.value.array.elements;
    // The count is 0 although the handle already holds one element: element 0 exists in every new
    // array and is not counted. For kind 14 that means a handle of 8 bytes.
    EXPECT_EQ(PA_GetArrayNbElements(record), 0);
    EXPECT_EQ(PA_GetArrayCurrent(record), 0);
    ASSERT_TRUE(heap.Holds(handle));
    ASSERT_EQ(heap.SizeOf(handle), c.elementBytes);
    if (c.kind == 34) {
      // Element 0 is an empty host string.
      const PA_Unistring element0 = PA_GetStringInArray(record, 0);
      EXPECT_EQ(Val(element0.length), 0);
      // Empty does not mean null here: the length is 0, but the text pointer must be usable.
      EXPECT_NE(Val(element0.text), nullptr);
    } else if (c.kind == 19) {
      EXPECT_NE(PA_GetPictureInArray(record, 0), nullptr);
    } else {
      for (size_t i = 0; i < c.elementBytes; ++i) EXPECT_EQ((*handle)[i], 0) << i;
    }
  }
}

// An empty picture or text array whose element handle the host cannot make: the element 0 value
// made for it would have nowhere to live, so none is left behind, and the memory error stays.
TEST(CreateVariable, ArrayWithoutElementHandleLeavesNoElementValue) {
  for (uint8_t kind : {eVK_ArrayPicture, eVK_ArrayText}) {
    SCOPED_TRACE(static_cast<int>(kind));
    FakeHeap heap;
    const FakeHost::Handler model = heap.handler;
    heap.handler = [&](int32_t selector, HostCallBlock& b) {
      // Fails the creation of handles alone; strings and pictures are still made by the model, so
      // element 0 can exist before or after its array handle is refused.
      if (selector == -434 && b.param1 == 1) {
        b.error = -108;
        return;
      }
      model(selector, b);
    };
    const PA_VarBlock record = PA_CreateVariable(kind);
    EXPECT_EQ(Val(record.value.array.elements), nullptr);
    int live = 0;
    for (const auto& call : heap.calls) {
      // Counts host strings and pictures made against those released. A wrapper that made element
      // 0 and then dropped it without a release would end at 1.
      if (call.selector == -612 || call.selector == -617) ++live;
      if (call.selector == -614 || call.selector == -620) --live;
    }
    EXPECT_EQ(live, 0);
    // Any release made while cleaning up must not replace the error, or the caller would see a
    // missing handle with no reason given.
    EXPECT_EQ(PA_GetLastError(), -108);
  }
}

}  // namespace
