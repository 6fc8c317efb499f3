// The older layer's variables and arrays over the older kinds, and host pointers, on the
// simulator.
#include <cstring>

#include "LegacyLayerOnHost.h"

namespace {

using hostsim::LegacyIntegerArray;
using hostsim::LegacyStringArray;
using hostsim::LegacyTextArray;
using hostsim::LegacyTextValue;

// Fixture for the tests below. Handles the tests make carry the module's own id as owner, and
// records are mostly checked through raw byte offsets, so a change of record layout shows here
// even where the readers and builders still agree with one another.
class LegacyVariables : public LegacyLayerOnHost {
 protected:
  int Me() const { return module_->id(); }
  // Releases what a record of the test's holds without a host call (the journal stays as it is).
  void Release(const PA_VarBlock& record) { hostsim::ReleaseLegacyRecord(host_.handles(), record, Me()); }
  // Gives a byte address inside the record itself, not a copy, so what is written through it
  // changes the record. The offsets used follow the two-byte kind: a text has its int16 length at
  // 2 and its handle at 4, while a blob or picture has an int32 size at 2 and its handle at 6.
  static unsigned char* At(PA_VarBlock& record, size_t offset) {
    return reinterpret_cast<unsigned char*>(&record) + offset;
  }
  // Builds a pointer to a variable. The name goes in as a host string without "<>", since the
  // scope field tells process from interprocess.
  static PA_PointerBlock VariablePointer(const std::string& name, uint8_t scope) {
    PA_PointerBlock pointer;
    // Clears the whole block first, bytes behind the name included, because the tests compare such
    // blocks with memcmp.
    std::memset(&pointer, 0, sizeof pointer);
    pointer.pointerKind = kPointerToVariable;
    pointer.scope = scope;
    PutHostString(pointer.target.variable.identification, name);
    return pointer;
  }
  // Builds a pointer to a field, or to a table when field is 0: PA_GetPointerKind is expected to
  // answer 1 for (1, 0) and 2 for (1, 1). The pointer kind stays at the zero that memset left.
  static PA_PointerBlock FieldPointer(int16_t table, int16_t field) {
    PA_PointerBlock pointer;
    std::memset(&pointer, 0, sizeof pointer);
    pointer.target.tableField.table = table;
    pointer.target.tableField.field = field;
    return pointer;
  }
};

WireFields HandleOnly(const void* handle) {
  // The address is captured by value and compared as an address. The const_cast is there because
  // the block's handle member is not const; nothing is written through it.
  return [=](LegacyCallBlock& want, const LegacyCallBlock&) { want.handle = const_cast<void*>(handle); };
}

// A variable request: the name as a host string and the address of the layer's record.
WireFields NameAndRecord(const std::string& name, uint8_t flag = 0) {
  // The record's address belongs to the layer and can't be known beforehand, so it is copied from
  // the sent block and that member matches by construction. The name and the flag are what this
  // really checks.
  return [=](LegacyCallBlock& want, const LegacyCallBlock& sent) {
    PutHostString(want.string8, name);
    want.handle = sent.handle;
    want.flag = flag;
  };
}

// Creates one record of each listed kind and checks the host calls made, the kind, and the size of
// the new handle. Array handles start with room for element 0 alone: 10 bytes for a text element,
// and 258 for a string array, which is a two-byte element size plus one element of 256.
TEST_F(LegacyVariables, CreatedRecordsHoldTheKindsEmptyValue) {
  struct Case {
    uint8_t kind;
    std::vector<int32_t> selectors;
    int64_t handleBytes;  // size of the new handle; -1: none
  };
  const std::vector<Case> cases = {
      // An array's new handle is measured before element 0 is written into it.
      {eLK_Text, {-434}, 0},                 {eLK_Picture, {-434}, 0},
      {eLK_Blob, {-434}, 0},                 {eLK_ArrayText, {-434, -434}, 10},
      {eLK_ArrayString, {-434, -434}, 258},  {eLK_ArrayBoolean, {-434, -434}, 1},
      {eLK_ArrayOfArrays, {-434, -434}, 16}, {eLK_ArrayPointer, {-434, -434}, 42},
      {eLK_FixedString, {}, -1},             {eLK_Longint, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Without this the calls of the previous kind would be counted into this kind's selectors.
    host_.journal().Clear();
    PA_VarBlock record = PA_CreateVariable(c.kind);
    std::vector<int32_t> made;
    for (const auto& e : host_.journal().entries()) made.push_back(e.selector);
    EXPECT_EQ(made, c.selectors);
    EXPECT_EQ(PA_GetVariableKind(record), c.kind);
    const std::vector<HostHandle> handles = hostsim::LegacyRecordHandles(host_.handles(), record);
    if (c.handleBytes >= 0) {
      // Stops the test here when no handle was made, since handles[0] is read next.
      ASSERT_EQ(handles.size(), 1u);
      EXPECT_EQ(host_.handles().Size(handles[0]), c.handleBytes);
      // The size is checked twice: as the handle has it now, and as the first call asked for it.
      EXPECT_EQ(Val(Older(host_.journal()[0].sent).param2), c.handleBytes);
    } else {
      EXPECT_TRUE(handles.empty());
    }
    // Both string kinds must report 256, the array through its reader and the fixed string through
    // the int16 at byte 2. Other kinds take the constant, so the check below passes for them
    // without testing anything.
    const int16_t stringSize = c.kind == eLK_ArrayString ? PA_GetStringArrayElementSize(record)
                               : c.kind == eLK_FixedString ? tkpa::LoadAt<int16_t>(At(record, 2))
                                                           : 256;
    EXPECT_EQ(stringSize, 256);
    Release(record);
  }
}

// Reads records that were laid out by hand and builds records that are then read by offset, so
// that a reader and a builder sharing the same mistake would not hide it. The rows share made,
// given and the buffers, and they run in the order written.
TEST_F(LegacyVariables, RecordReadersAndBuilders) {
  PA_VarBlock string0 = hostsim::LegacyRecord(eLK_String);
  // The accented e is 0x8E in host text and 0xE9 in the caller's text, so a string that skipped
  // conversion fails the comparison. In this kind the host string starts at byte 2.
  PutHostString(At(string0, 2), "caf\x8E");
  PA_VarBlock string24 = hostsim::LegacyRecord(eLK_FixedString);
  // Here the host string starts at byte 4, because bytes 2 and 3 hold the maximum length.
  PutHostString(At(string24, 4), "na\x8E");
  PA_VarBlock text = LegacyTextValue(host_.handles(), "t\x8Ext", Me());
  PA_VarBlock blob = hostsim::LegacyHandleValue(host_.handles(), eLK_Blob, {9, 8, 7}, Me());
  // Four picture bytes and a trailer of six: the int32 7 and the int16 -2, low byte first. The
  // length 10 has to be given because the trailer contains zero bytes, at which a plain C string
  // would end.
  const std::string picture = std::string("PICT\x07\x00\x00\x00\xFE\xFF", 10);
  PA_VarBlock pictureRecord = hostsim::LegacyHandleValue(
      host_.handles(), eLK_Picture, std::vector<unsigned char>(picture.begin(), picture.end()), Me());
  // The handles are read from the records by offset, so the expected blocks below don't depend on
  // the readers under test.
  const HostHandle textHandle = tkpa::LoadAt<HostHandle>(At(text, 4));
  const HostHandle blobHandle = tkpa::LoadAt<HostHandle>(At(blob, 6));
  const HostHandle pictureHandle = tkpa::LoadAt<HostHandle>(At(pictureRecord, 6));
  PA_VarBlock made = hostsim::LegacyRecord(eLK_Undefined);
  HostHandle given = nullptr;
  char buffer[256] = {};
  int32_t count = 0, info1 = 0;
  int16_t info2 = 0, day = 0, month = 0, year = 0;
  const char* ansi = "caf\xE9";

  const std::vector<LegacyWireCase> cases = {
      {"scalar readers and builders", {}, 0, Rule::None, [] {}, nullptr,
       [&] {
         // One record is reused for kind after kind, so each setter has to replace the kind as
         // well as the value. No host call is expected for any of this.
         PA_VarBlock r;
         PA_SetRealVariable(&r, 1.5);
         EXPECT_EQ(PA_GetRealVariable(r), 1.5);
         EXPECT_EQ(PA_GetLongintVariable(r), 0);  // another kind: the default
         PA_SetLongintVariable(&r, -9);
         EXPECT_EQ(PA_GetLongintVariable(r), -9);
         PA_SetTimeVariable(&r, 60);
         EXPECT_EQ(PA_GetTimeVariable(r), 60);
         EXPECT_EQ(r.kind, eLK_Time);
         PA_SetBooleanVariable(&r, 1);
         EXPECT_EQ(PA_GetBooleanVariable(r), 1);
         PA_SetDateVariable(&r, 5, 6, 2007);
         // The order is day, month, year, both when setting and when getting.
         PA_GetDateVariable(r, &day, &month, &year);
         EXPECT_EQ(year, 2007);
         EXPECT_EQ(PA_GetBlobHandleVariable(blob), blobHandle);
         // A text record holds a handle too, but the blob reader must go by the kind and answer
         // null.
         EXPECT_EQ(PA_GetBlobHandleVariable(text), nullptr);
       }},
      {"PA_GetStringVariable of kind 0", {-424}, 0, Rule::HostError,
       [&] { PA_GetStringVariable(string0, buffer); }, ConvertFields(2, 2, At(string0, 2), buffer),
       [&] { EXPECT_STREQ(buffer, "caf\xE9"); }},
      {"PA_GetStringVariable of kind 24", {-424}, 0, Rule::HostError,
       [&] { PA_GetStringVariable(string24, buffer); }, ConvertFields(2, 2, At(string24, 4), buffer),
       [&] { EXPECT_STREQ(buffer, "na\xE9"); }},
      {"PA_GetStringVariable of another kind", {}, 0, Rule::None, [&] { PA_GetStringVariable(text, buffer); },
       nullptr, [&] { EXPECT_STREQ(buffer, ""); }},
      {"PA_GetTextVariable", {-424}, 0, Rule::Untouched, [&] { buffer[PA_GetTextVariable(text, buffer)] = 0; },
       TransferFields(2, buffer, 0, textHandle), [&] { EXPECT_STREQ(buffer, "t\xE9xt"); }},
      {"PA_GetBlobVariable", {-424}, 0, Rule::Untouched, [&] { count = PA_GetBlobVariable(blob, buffer); },
       TransferFields(4, buffer, 0, blobHandle), [&] { EXPECT_EQ(count, 3); }},
      {"PA_GetPictureVariable", {-434, -434}, 1, Rule::HostError,
       [&] { count = PA_GetPictureVariable(pictureRecord, buffer, &info1, &info2); },
       MemoryFields(4, pictureHandle),
       [&] {
         // The count leaves out the trailer: 10 bytes in the handle less 6 gives the 4 bytes of
         // "PICT".
         EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "PICT");
         EXPECT_EQ(info1, 7);
       }},
      {"PA_GetPictureHandleVariable", {-434}, 0, Rule::HostError,
       [&] { EXPECT_EQ(PA_GetPictureHandleVariable(pictureRecord, &info1, &info2), pictureHandle); },
       MemoryFields(4, pictureHandle), [&] { EXPECT_EQ(info2, -2); }},
      // Kind 24: the maximum length 256 at 2, the host string at 4.
      {"PA_SetStringVariable", {-424}, 0, Rule::HostError, [&] { PA_SetStringVariable(&made, ansi); },
       ConvertFields(3, 3, ansi, At(made, 4)),
       [&] {
         EXPECT_EQ(made.kind, eLK_FixedString);
         EXPECT_EQ(tkpa::LoadAt<int16_t>(At(made, 2)), 256);
         // Reading starts at 5 because byte 4 is the length byte of the host string.
         EXPECT_EQ(std::string(reinterpret_cast<char*>(At(made, 5)), 4), "caf\x8E");
       }},
      {"PA_SetTextVariable", {-424}, 0, Rule::Untouched,
       [&] {
         // Resets the record within the step, so that the builder starts from a record that owns
         // no handle, whatever an earlier row or run left in it.
         made = hostsim::LegacyRecord(eLK_Undefined);
         PA_SetTextVariable(&made, ansi, 4);
       },
       TransferFields(3, ansi, 4, nullptr),
       [&] {
         // The four characters came in with 0xE9 and must be stored with 0x8E; the int16 at byte 2
         // counts them.
         EXPECT_EQ(hostsim::LegacyRecordText(host_.handles(), made), "caf\x8E");
         EXPECT_EQ(tkpa::LoadAt<int16_t>(At(made, 2)), 4);
         Release(made);
       }},
      {"PA_SetBlobVariable", {-424}, 0, Rule::Untouched,
       [&] {
         made = hostsim::LegacyRecord(eLK_Undefined);
         PA_SetBlobVariable(&made, "abcd", 4);
       },
       TransferFields(5, "abcd", 4, nullptr),
       [&] {
         EXPECT_EQ(tkpa::LoadAt<int32_t>(At(made, 2)), 4);
         // With a null buffer the reader copies nothing and just answers the size, which lets a
         // caller measure first.
         EXPECT_EQ(PA_GetBlobVariable(made, nullptr), 4);
         Release(made);
       }},
      {"PA_SetBlobHandleVariable", {-434}, 0, Rule::HostError,
       [&] {
         given = Handle("xyz");
         PA_SetBlobHandleVariable(&made, given);
         // The test gives back the handle through given. The record made must therefore not be
         // released as well, or the same handle would be disposed of twice.
         host_.handles().Dispose(given, Me());
       },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) { MemoryFields(4, given)(want, sent); },
       [&] { EXPECT_EQ(tkpa::LoadAt<int32_t>(At(made, 2)), 3); }},
      {"PA_SetPictureVariable", {-424, -434, -434, -434}, 0, Rule::Untouched,
       [&] {
         made = hostsim::LegacyRecord(eLK_Undefined);
         PA_SetPictureVariable(&made, "PICT", 4, 7, -2);
         // Releasing here, rather than in the check, leaves the record's own bytes as they were,
         // so its kind and size can still be read below. The size is 10: 4 picture bytes and 6 of
         // trailer.
         Release(made);
       },
       TransferFields(5, "PICT", 4, nullptr),
       [&] {
         EXPECT_EQ(made.kind, eLK_Picture);
         EXPECT_EQ(tkpa::LoadAt<int32_t>(At(made, 2)), 10);
       }},
      {"PA_SetPictureHandleVariable", {-434, -434, -434, -434}, 1, Rule::HostError,
       [&] {
         made = hostsim::LegacyRecord(eLK_Undefined);
         given = Handle("PICT");
         PA_SetPictureHandleVariable(&made, given, 7, -2);
         // The builder grows the given handle itself to 10 bytes to make room for the trailer, as
         // the expected block shows, so disposing of given is enough and made is not released.
         host_.handles().Dispose(given, Me());
       },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) { MemoryFields(3, given, 10)(want, sent); },
       [&] { EXPECT_EQ(tkpa::LoadAt<int32_t>(At(made, 2)), 10); }},
  };
  RunWireTable(host_, cases);
  // These three records serve as input to several rows and can be released after the whole table
  // has run. The rows that build a handle into made have dealt with it themselves.
  for (const PA_VarBlock& r : {text, blob, pictureRecord}) Release(r);
}

TEST_F(LegacyVariables, VariablesByNameGoThroughTheHost) {
  // The value 41 is read by the first row and replaced with 5 by a later one, so the order of the
  // rows matters.
  model_.SetVariable("vCount", hostsim::LegacyLongintValue(41));
  // This one is owned by the host and stored as interprocess, which is what the last argument
  // says. Process and interprocess variables are looked up separately.
  model_.SetVariable("vShared", LegacyTextValue(host_.handles(), "sh\x8Ered", hostsim::kHostOwner), true);
  // Starts as undefined so that a read that fills nothing in can't pass by chance.
  PA_VarBlock got = hostsim::LegacyRecord(eLK_Undefined);
  PA_VarBlock five;
  PA_SetLongintVariable(&five, 5);
  const std::vector<LegacyWireCase> cases = {
      {"PA_GetVariable", {-424, -19}, 1, Rule::HostError, [&] { got = PA_GetVariable("vCount"); },
       NameAndRecord("vCount"), [&] { EXPECT_EQ(PA_GetLongintVariable(got), 41); }},
      // "<>" names an interprocess variable and does not go to the host.
      {"PA_GetVariable of an interprocess name", {-424, -125}, 1, Rule::HostError,
       [&] { got = PA_GetVariable("<>vShared"); }, NameAndRecord("vShared"),
       [&] {
         EXPECT_EQ(hostsim::LegacyRecordText(host_.handles(), got), "sh\x8Ered");
         // The record read is the caller's copy and holds a text handle, so the caller has to
         // release it; the longint read before it had none.
         Release(got);
       }},
      {"PA_GetVariable of an unknown name", {-424, -19}, 1, Rule::HostError,
       [&] { got = PA_GetVariable("vNone"); }, NameAndRecord("vNone"),
       [&] {
         // An unknown name must both set the error and give a record of the undefined kind, so a
         // caller can tell it from a variable holding 0.
         EXPECT_EQ(got.kind, eLK_Undefined);
         EXPECT_NE(sErrorCode, 0);
       }},
      {"PA_SetVariable", {-424, -20}, 1, Rule::HostError, [&] { PA_SetVariable("vCount", five, 1); },
       NameAndRecord("vCount", 1),
       [&] { EXPECT_EQ(tkpa::LoadAt<int32_t>(At(*const_cast<PA_VarBlock*>(model_.FindVariable("vCount")), 2)), 5); }},
      {"PA_SetVariable of an interprocess name", {-424, -126}, 1, Rule::HostError,
       [&] { PA_SetVariable("<>vShared", five, 0); }, NameAndRecord("vShared"),
       [&] { EXPECT_EQ(model_.FindVariable("vShared", true)->kind, eLK_Longint); }},
      {"PA_ClearVariable", {-410}, 0, Rule::Cleared,
       [&] {
         got = LegacyTextValue(host_.handles(), "x", Me());
         // The handle is noted before the clear, because afterwards the record can no longer be
         // relied on to name it.
         const HostHandle text = tkpa::LoadAt<HostHandle>(At(got, 4));
         PA_ClearVariable(&got);
         if (host_.handles().IsLive(text)) Release(got);  // the host answered without releasing
       },
       HandleOnly(&got), nullptr},
  };
  RunWireTable(host_, cases);
}

// An array and a text handed to the host and read back: what the host keeps is its own, what it
// hands out is the caller's copy.
TEST_F(LegacyVariables, RecordsRoundTripThroughTheHost) {
  PA_VarBlock texts = PA_CreateVariable(eLK_ArrayText);
  PA_ResizeArray(&texts, 2);
  PA_SetTextInArray(&texts, 1, "first", 5);
  PA_SetTextInArray(&texts, 2, "caf\xE9", 4);
  PA_SetVariable("aTexts", texts, 0);
  // The steps below follow the stored record, so there is no point in going on after a failed
  // store.
  ASSERT_EQ(sErrorCode, 0);
  const PA_VarBlock* kept = model_.FindVariable("aTexts");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(PA_GetArrayNbElements(*kept), 2);

  PA_VarBlock copy = PA_GetVariable("aTexts");
  char buffer[64] = {};
  EXPECT_EQ(PA_GetTextInArray(copy, 2, buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "caf\xE9");
  // Equal contents with different handles show that the read gave a copy, so clearing it below
  // leaves the host's array alone.
  EXPECT_NE(Val(copy.value.array.elements), Val(kept->value.array.elements));
  PA_ClearVariable(&copy);

  PA_VarBlock text;
  PA_SetTextVariable(&text, "note", 4);
  PA_SetVariable("<>vNote", text, 1);
  EXPECT_EQ(hostsim::LegacyRecordText(host_.handles(), *model_.FindVariable("vNote", true)), "note");
  // Setting a variable to the value it was read as keeps its texts alive.
  PA_VarBlock again = PA_GetVariable("<>vNote");
  PA_SetVariable("<>vNote", again, 0);
  PA_VarBlock last = PA_GetVariable("<>vNote");
  // A null buffer asks for the length alone. Getting 4 again for "note" shows that the text
  // outlived being stored over itself.
  EXPECT_EQ(PA_GetTextVariable(last, nullptr), 4);
  PA_ClearVariable(&last);
}

// The prefix is removed in place from a host string, and the answer tells whether it was there.
// For "<>v" the length byte goes from 3 to 1 and "v" moves up behind it. The two signs must stand
// together at the start, so "<v" and "v<>" stay as they are, while "<>" alone counts and leaves an
// empty name.
TEST_F(LegacyVariables, StripInterprocessVariableName) {
  struct Case {
    std::string name, left;
    bool interprocess;
  };
  for (const Case& c : std::vector<Case>{{"<>v", "v", true}, {"<>", "", true}, {"<v", "<v", false},
                                         {"v<>", "v<>", false}, {"", "", false}}) {
    unsigned char host[256] = {};
    PutHostString(host, c.name);
    EXPECT_EQ(StripInterprocessVariableName(host), c.interprocess) << c.name;
    // The text is taken by its length byte, so a prefix that was moved away without correcting the
    // length would show.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(host) + 1, host[0]), c.left) << c.name;
  }
}

// Covers the four sorts of pointer: process variable, interprocess variable, field and table.
// PA_GetPointedVariable and PA_SetPointedVariable serve variables and refuse the other two without
// a host call, while the PointerValue calls pass the pointer itself to the host, here also for a
// field.
TEST_F(LegacyVariables, Pointers) {
  model_.SetVariable("vCount", hostsim::LegacyLongintValue(41));
  model_.SetVariable("vShared", hostsim::LegacyLongintValue(42), true);
  model_.tables.push_back({"T", 0, 0, {{"Total", 9, 0, 0, 0, 0, ""}}, "", ""});
  // Table 1, field 1 starts at 43; the read row expects that before the write row changes it to 7.
  model_.fieldValues[{1, 1}].integer = 43;
  // The name in a pointer is already a host string, so reading through it takes the single call
  // -19 or -125, without the conversion -424 that reading by name needs first.
  const PA_PointerBlock process = VariablePointer("vCount", 1);
  const PA_PointerBlock shared = VariablePointer("vShared", kPointerScopeInterprocess);
  const PA_PointerBlock field = FieldPointer(1, 1);
  const PA_PointerBlock table = FieldPointer(1, 0);
  PA_VarBlock got = hostsim::LegacyRecord(eLK_Undefined);
  PA_VarBlock seven;
  PA_SetLongintVariable(&seven, 7);
  int16_t tableNumber = 0, fieldNumber = 0;
  PA_PointerBlock copied;

  const std::vector<LegacyWireCase> cases = {
      {"PA_GetPointerKind, PA_GetPointerTableField, PA_CopyPointerRecord", {}, 0, Rule::None, [] {}, nullptr,
       [&] {
         // A null pointer gets -1, because 0 is already the answer for a variable.
         EXPECT_EQ(PA_GetPointerKind(nullptr), -1);
         EXPECT_EQ(PA_GetPointerKind(&process), 0);
         EXPECT_EQ(PA_GetPointerKind(&table), 1);
         EXPECT_EQ(PA_GetPointerKind(&field), 2);
         PA_GetPointerTableField(&field, &tableNumber, &fieldNumber);
         // Multiplying by ten checks both numbers at once: table 1 and field 1 give 11.
         EXPECT_EQ(tableNumber * 10 + fieldNumber, 11);
         PA_GetPointerTableField(&process, &tableNumber, &fieldNumber);
         // Both numbers still hold 1 from the call before, so a sum of 0 shows that a variable
         // pointer makes the function clear them rather than leave them.
         EXPECT_EQ(tableNumber + fieldNumber, 0);
         PA_CopyPointerRecord(&shared, &copied);
         EXPECT_EQ(std::memcmp(&copied, &shared, sizeof copied), 0);
       }},
      {"PA_GetPointedVariable", {-19}, 0, Rule::HostError, [&] { got = PA_GetPointedVariable(&process); },
       NameAndRecord("vCount"), [&] { EXPECT_EQ(PA_GetLongintVariable(got), 41); }},
      {"PA_GetPointedVariable of an interprocess variable", {-125}, 0, Rule::HostError,
       [&] { got = PA_GetPointedVariable(&shared); }, NameAndRecord("vShared"),
       [&] { EXPECT_EQ(PA_GetLongintVariable(got), 42); }},
      {"PA_GetPointedVariable of a field pointer", {}, 0, Rule::None, [&] { got = PA_GetPointedVariable(&field); },
       nullptr,
       [&] {
         // The refusal comes before any host call, and the error is the layer's own.
         EXPECT_EQ(got.kind, eLK_Undefined);
         EXPECT_EQ(sErrorCode, eLE_NullPointerValue);
       }},
      {"PA_SetPointedVariable", {-126}, 0, Rule::HostError, [&] { PA_SetPointedVariable(&shared, seven); },
       NameAndRecord("vShared"),
       [&] { EXPECT_EQ(tkpa::LoadAt<int32_t>(reinterpret_cast<const char*>(model_.FindVariable("vShared", true)) + 2), 7); }},
      {"PA_SetPointedVariable of a table pointer", {}, 0, Rule::None, [&] { PA_SetPointedVariable(&table, seven); },
       nullptr, [&] { EXPECT_EQ(sErrorCode, eLE_NullPointerValue); }},
      {"PA_GetPointerValue of a field", {-585}, 0, Rule::HostError, [&] { got = PA_GetPointerValue(&field); },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         // The pointer block's own address travels in param1; the record's address is the layer's
         // and is taken from the sent block.
         want.param1 = tkpa::PointerParam(&field);
         want.handle = sent.handle;
       },
       [&] { EXPECT_EQ(PA_GetLongintVariable(got), 43); }},
      {"PA_GetPointerValue of no pointer", {}, 0, Rule::None, [&] { got = PA_GetPointerValue(nullptr); }, nullptr,
       [&] {
         EXPECT_EQ(got.kind, eLK_Undefined);
         // Reading through no pointer yields an undefined value without an error, whereas writing
         // through one, further down, sets eLE_NullPointerValue. Callers can tell the two apart,
         // so keep the difference.
         EXPECT_EQ(sErrorCode, 0);
       }},
      {"PA_SetPointerValue", {-586}, 0, Rule::HostError, [&] { PA_SetPointerValue(&field, seven); },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         want.param1 = tkpa::PointerParam(&field);
         want.handle = sent.handle;
       },
       [&] { EXPECT_EQ((model_.fieldValues[{1, 1}].integer), 7); }},
      {"PA_SetPointerValue of no pointer", {}, 0, Rule::None, [&] { PA_SetPointerValue(nullptr, seven); }, nullptr,
       [&] { EXPECT_EQ(sErrorCode, eLE_NullPointerValue); }},
      // The value's copy is released after its kind is read.
      {"PA_GetPointerValueKind", {-585, -410}, 0, Rule::HostError,
       [&] { EXPECT_EQ(PA_GetPointerValueKind(&process), sErrorCode == 0 ? eLK_Longint : eLK_Undefined); },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         want.param1 = tkpa::PointerParam(&process);
         want.handle = sent.handle;
       },
       nullptr},
  };
  RunWireTable(host_, cases);
}

// Elements are read and written directly in the array's handle. Indexes run from 1 to the count;
// outside that range, or for an array of another kind, a reader answers the empty value and a
// writer does nothing.
TEST_F(LegacyVariables, ArrayElementsInPlace) {
  PA_VarBlock ints = LegacyIntegerArray(host_.handles(), {10, 20, 30}, Me());
  PA_VarBlock longs = hostsim::LegacyLongintArray(host_.handles(), {1, 2}, Me());
  PA_VarBlock reals = PA_CreateVariable(eLK_ArrayReal);
  PA_VarBlock dates = PA_CreateVariable(eLK_ArrayDate);
  PA_VarBlock bools = PA_CreateVariable(eLK_ArrayBoolean);
  PA_VarBlock pointers = PA_CreateVariable(eLK_ArrayPointer);
  // Nine elements take the boolean array past its first byte, since element 0 has a bit as well.
  for (PA_VarBlock* r : {&reals, &dates, &bools, &pointers}) PA_ResizeArray(r, 9);
  PA_VarBlock longint = hostsim::LegacyLongintValue(3);

  PA_SetIntegerInArray(&ints, 3, -5);
  EXPECT_EQ(PA_GetIntegerInArray(ints, 3), -5);
  PA_SetIntegerInArray(&ints, 4, 99);  // past the count: nothing
  EXPECT_EQ(PA_GetIntegerInArray(ints, 4), 0);
  PA_SetLongintInArray(&longs, 2, 70000);
  EXPECT_EQ(PA_GetLongintInArray(longs, 2), 70000);
  EXPECT_EQ(PA_GetLongintInArray(longs, 3), 0);   // index n + 1
  EXPECT_EQ(PA_GetLongintInArray(longs, -1), 0);
  EXPECT_EQ(PA_GetLongintInArray(ints, 1), 0);    // another kind
  PA_SetRealInArray(&reals, 9, 0.5);
  EXPECT_EQ(PA_GetRealInArray(reals, 9), 0.5);
  PA_SetDateInArray(&dates, 1, 2, 3, 2004);
  int16_t day = 0, month = 0, year = 0;
  PA_GetDateInArray(dates, 1, &day, &month, &year);
  EXPECT_EQ(year, 2004);
  PA_GetDateInArray(dates, 10, &day, &month, &year);
  // The year still holds 2004 from the call before, so 0 shows that an index past the count clears
  // the outputs.
  EXPECT_EQ(year, 0);
  // Booleans are bits: element 9 is bit 1 of byte 1.
  PA_SetBooleanInArray(&bools, 9, 1);
  EXPECT_EQ(PA_GetBooleanInArray(bools, 9), 1);
  // Element 8 is bit 0 of the same byte, so this shows that setting element 9 left its neighbour
  // alone.
  EXPECT_EQ(PA_GetBooleanInArray(bools, 8), 0);
  EXPECT_EQ(static_cast<uint8_t>((*bools.value.array.elements)[1]), 2);
  uint8_t bits[2] = {0, 0};
  // Bit 15 lies in byte 1, as 15 / 8 is 1. Setting and clearing it must bring that byte back to 0.
  SetBitInTable(bits, 15, true);
  EXPECT_TRUE(GetBitInTable(bits, 15));
  SetBitInTable(bits, 15, false);
  EXPECT_EQ(bits[1], 0);
  PA_PointerBlock pointer = VariablePointer("v", 1);
  PA_SetPointerInArray(&pointers, 4, pointer);
  const PA_PointerBlock back = PA_GetPointerInArray(pointers, 4);
  EXPECT_EQ(std::memcmp(&back, &pointer, sizeof back), 0);

  EXPECT_EQ(PA_GetArrayNbElements(longint), -1);  // a longint is no array
  EXPECT_EQ(PA_GetArrayNbElements(ints), 3);
  EXPECT_EQ(PA_GetArrayCurrent(longint), -1);
  PA_SetArrayCurrent(&ints, 2);
  EXPECT_EQ(PA_GetArrayCurrent(ints), 2);
  PA_SetArrayCurrent(&longint, 2);
  // Setting the current element of a longint must not touch the record: its value shares the bytes
  // that an array would use for other things.
  EXPECT_EQ(PA_GetLongintVariable(longint), 3);
  EXPECT_EQ(PA_GetStringArrayElementSize(ints), 0);
  for (const PA_VarBlock& r : {ints, longs, reals, dates, bools, pointers}) Release(r);
}

// An element of a string array holds size - 1 characters after its length byte, whatever the
// length byte claims: the next element, or the end of the handle, is never read.
// A resize the host leaves unanswered reports no error but leaves the handle as it was: nothing
// is written up to the size asked for. An array keeps its count and a picture gets no trailer.
TEST_F(LegacyVariables, AResizeTheHostLeavesUnansweredWritesNothingPastTheHandle) {
  // Two elements are in the handle, so a write for the 400 asked for below would land far beyond
  // its end.
  PA_VarBlock ints = LegacyIntegerArray(host_.handles(), {10, 20}, Me());
  const HostHandle picture = Handle("PICT");
  // Replaces the host's answer for memory calls: a request to set a size is ignored, and other
  // requests go on to the normal model.
  host_.handlers().Override(-434, [](hostsim::CallContext& call) {
    if (call.block.param1 == eHM_SetSize) return;  // no answer: the block comes back as sent
    (*call.host.handlers().Model(-434, call.block.param1, hostsim::Interface::Legacy))(call);
  }, hostsim::Interface::Legacy);
  PA_ResizeArray(&ints, 400);
  // The false result is how a caller learns that the trailer was not added, since no error is
  // reported.
  EXPECT_FALSE(AppendPictureInfo(picture, 7, -2));
  host_.handlers().RemoveOverride(-434, hostsim::Interface::Legacy);
  // The count must go on matching the handle. At 400 it would let the readers index past the end.
  EXPECT_EQ(PA_GetArrayNbElements(ints), 2);
  EXPECT_EQ(PA_GetIntegerInArray(ints, 2), 20);
  EXPECT_EQ(Bytes(picture), "PICT");
  Release(ints);
  host_.handles().Dispose(picture, Me());
}

// A new array's handle that the host makes smaller than asked is not written past (element 0 of
// a string array holds its element size): the array gets no handle and the memory error stays.
TEST_F(LegacyVariables, ANewArrayHandleTheHostMakesSmallerIsNotWritten) {
  // Asks the normal model for one byte less than the layer requested, so the call succeeds but the
  // handle is too small: a string array gets 257 bytes instead of 258, and a boolean array 0
  // instead of 1.
  host_.handlers().Override(-434, [](hostsim::CallContext& call) {
    // Requests for an empty handle pass unchanged, as 0 less 1 would be a negative size.
    if (call.block.param1 == eHM_New && call.block.param2 > 0) --call.block.param2;
    (*call.host.handlers().Model(-434, call.block.param1, hostsim::Interface::Legacy))(call);
  }, hostsim::Interface::Legacy);
  for (uint8_t kind : {eLK_ArrayString, eLK_ArrayLongint, eLK_ArrayBoolean, eLK_ArrayOfArrays}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // The error is kept between calls, so it is reset to make sure that the one checked below
    // comes from this kind.
    sErrorCode = 0;
    PA_VarBlock record = PA_CreateVariable(kind);
    // The record keeps the kind asked for even without a handle, so the failure shows in the error
    // and the absent handle, not in the kind.
    EXPECT_EQ(PA_GetVariableKind(record), kind);
    EXPECT_TRUE(hostsim::LegacyRecordHandles(host_.handles(), record).empty());
    EXPECT_NE(sErrorCode, 0);
  }
  host_.handlers().RemoveOverride(-434, hostsim::Interface::Legacy);
  // Leaves no error behind from the failures provoked here.
  sErrorCode = 0;
}

// With an element size of 4, an element is a length byte and 3 characters. Element 3 begins at
// byte 2 + 3 x 4 = 14 and the handle ends at 18, so just bytes 15 to 17 may be read although the
// length byte says 200.
TEST_F(LegacyVariables, StringArrayElementIsReadNoFurtherThanItsSize) {
  PA_VarBlock strings = LegacyStringArray(host_.handles(), {"abc", "xyz", "uvw"}, 4, Me());
  char* data = *strings.value.array.elements;
  for (int i = 1; i <= 3; ++i) data[2 + i * 4] = static_cast<char>(200);  // each claims 200
  // Large enough for the claimed 200 characters, so reading too far shows as a wrong string and
  // not as a write beyond the buffer.
  char buffer[256] = {};
  const std::vector<std::pair<int32_t, std::string>> cases = {{1, "abc"}, {2, "xyz"}, {3, "uvw"}};
  for (const auto& [index, text] : cases) {
    PA_GetStringInArray(strings, index, buffer);
    EXPECT_EQ(std::string(buffer), text) << "element " << index;
  }
  Release(strings);
}

// Covers the elements whose access needs the host, for text conversion or for handles. Rows change
// the arrays that later rows use, for example the texts array shrinks to one element near the end,
// so new rows have to respect the order.
TEST_F(LegacyVariables, ArrayElementsThroughTheHost) {
  // Element 3 of a string array whose first int16 is 32 is read at byte 2 + 3 x 32.
  PA_VarBlock strings = LegacyStringArray(host_.handles(), {"a", "b", "caf\x8E"}, 32, Me());
  PA_VarBlock texts = LegacyTextArray(host_.handles(), {"one", "t\x8Ewo"}, Me());
  const std::string picture = std::string("PICT\x07\x00\x00\x00\xFE\xFF", 10);
  PA_VarBlock pictures = PA_CreateVariable(eLK_ArrayPicture);
  PA_ResizeArray(&pictures, 2);
  PA_SetPictureInArray(&pictures, 1, "PICT", 4, 7, -2);
  PA_VarBlock ints = LegacyIntegerArray(host_.handles(), {1, 2}, Me());
  // The handles are noted before the table runs, because the rows expect resizing to work on the
  // same handle rather than a new one.
  const HostHandle intHandle = ints.value.array.elements;
  const HostHandle textHandle = texts.value.array.elements;
  // A picture element is an 8-byte handle, and element 0 comes first, so element 1 lies at byte 8.
  const HostHandle pictureHandle = tkpa::LoadAt<HostHandle>(*pictures.value.array.elements + 8);
  char buffer[256] = {};
  int32_t count = 0, info1 = 0;
  int16_t info2 = 0;
  HostHandle given = nullptr;
  const char* ansi = "caf\xE9";
  PA_VarBlock arrays = hostsim::LegacyRecord(eLK_ArrayOfArrays);

  const std::vector<LegacyWireCase> cases = {
      {"PA_GetStringInArray", {-424}, 0, Rule::HostError, [&] { PA_GetStringInArray(strings, 3, buffer); },
       ConvertFields(2, 2, nullptr, buffer), [&] { EXPECT_STREQ(buffer, "caf\xE9"); }},
      {"PA_GetTextInArray", {-424, -424}, 1, Rule::Untouched,
       [&] { count = PA_GetTextInArray(texts, 2, buffer, sizeof buffer); },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         // A text element takes 10 bytes, an int16 length and then the handle, so the handle of
         // element 2 is at 2 x 10 + 2 = 22. It is read when the block is compared, not when the
         // table is built.
         TransferFields(2, nullptr, 0, tkpa::LoadAt<HostHandle>(*textHandle + 22))(want, sent);
         // Taken from the sent block, so this member is not checked.
         want.param3 = sent.param3;
       },
       [&] { EXPECT_STREQ(buffer, "t\xE9wo"); }},
      {"PA_GetPictureInArray", {-434, -434}, 1, Rule::HostError,
       [&] { count = PA_GetPictureInArray(pictures, 1, buffer, &info1, &info2); },
       MemoryFields(4, pictureHandle),
       [&] {
         EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "PICT");
         EXPECT_EQ(info1, 7);
       }},
      {"PA_GetPictureHandleInArray", {-434}, 0, Rule::HostError,
       [&] { EXPECT_EQ(PA_GetPictureHandleInArray(pictures, 1, &info1, &info2), pictureHandle); },
       MemoryFields(4, pictureHandle), [&] { EXPECT_EQ(info2, -2); }},
      // The host string is cut to the element's 31 characters.
      {"PA_SetStringInArray", {-424}, 0, Rule::HostError,
       [&] { PA_SetStringInArray(&strings, 1, std::string(40, 'x').c_str()); }, ConvertFields(3, 3, nullptr, nullptr),
       [&] {
         PA_GetStringInArray(strings, 1, buffer);
         // An element size of 32 less the length byte leaves 31 of the 40 characters.
         EXPECT_EQ(std::string(buffer), std::string(31, 'x'));
         PA_GetStringInArray(strings, 2, buffer);
         // The next element still reads "b", so the cut string did not run into it.
         EXPECT_STREQ(buffer, "b");
       }},
      // With the element handle locked: the new text, the old one freed, unlocked; the unlock
      // leaves its own error (0) whatever the conversion answered.
      {"PA_SetTextInArray", {-434, -424, -434, -434}, 1, Rule::Cleared,
       [&] { PA_SetTextInArray(&texts, 1, ansi, 4); },
       TransferFields(3, ansi, 4, nullptr),
       [&] {
         // The caller's text comes back unchanged after its way into host text and out again.
         EXPECT_EQ(PA_GetTextInArray(texts, 1, buffer, sizeof buffer), 4);
         EXPECT_STREQ(buffer, ansi);
       }},
      {"PA_SetPictureInArray", {-434, -424, -434, -434, -434, -434}, 1, Rule::Cleared,
       [&] { PA_SetPictureInArray(&pictures, 2, "PICT", 4, 7, -2); }, TransferFields(5, "PICT", 4, nullptr),
       [&] { EXPECT_EQ(PA_GetPictureInArray(pictures, 2, nullptr, nullptr, nullptr), 4); }},
      {"PA_SetPictureHandleInArray", {-434, -434, -434, -434, -434, -434}, 2, Rule::Cleared,
       [&] {
         // A new handle is made on each run of this step, because the array takes the handle
         // itself and not a copy, as the check on element 1 shows.
         given = Handle("PICT");
         PA_SetPictureHandleInArray(&pictures, 1, given, 7, -2);
         if (tkpa::LoadAt<HostHandle>(*pictures.value.array.elements + 8) != given)
           host_.handles().Dispose(given, Me());  // the array did not take it
       },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) { MemoryFields(3, given, 10)(want, sent); },
       [&] { EXPECT_EQ(PA_GetPictureHandleInArray(pictures, 1, nullptr, nullptr), given); }},
      {"PA_ResizeArray", {-434, -434}, 0, Rule::HostError,
       [&] { PA_ResizeArray(&ints, PA_GetArrayNbElements(ints) == 2 ? 5 : 4); },
       MemoryFields(3, intHandle, 12),
       [&] {
         // Growing from 2 to 5 asks for 12 bytes, six int16 values counting element 0. If the step
         // runs again the array goes from 5 to 4, so there is still a change to make.
         EXPECT_EQ(PA_GetArrayNbElements(ints), 5);
         // New elements must be cleared to 0, and the old ones, checked next, must keep their
         // values.
         EXPECT_EQ(PA_GetIntegerInArray(ints, 5), 0);
         EXPECT_EQ(PA_GetIntegerInArray(ints, 2), 2);
       }},
      // A shrink releases the texts it cuts off, with the handle locked, before resizing.
      {"PA_ResizeArray of texts", {-434, -434, -434, -434, -434}, 3, Rule::HostError,
       [&] { PA_ResizeArray(&texts, PA_GetArrayNbElements(texts) - 1); },
       MemoryFields(3, textHandle, 20), [&] { EXPECT_EQ(PA_GetArrayNbElements(texts), 1); }},
      {"PA_SetArrayInArray", {-410}, 0, Rule::Cleared,
       [&] {
         // Lets go of the array that an earlier run of this step built before making a new one.
         if (arrays.kind == eLK_ArrayOfArrays) Release(arrays);
         arrays = PA_CreateVariable(eLK_ArrayOfArrays);
         // The array's bytes, its handle included, are copied into element 0, which holds them
         // from then on. For that reason first is not released separately.
         PA_VarBlock first = PA_CreateVariable(eLK_ArrayInteger);
         std::memcpy(*arrays.value.array.elements, &first, 16);  // element 0 says the kind
         PA_ResizeArray(&arrays, 1);                              // element 1: a new empty array
         // A copy of the record is kept because its handle has to be looked up after the element
         // has been replaced.
         const PA_VarBlock old = PA_GetArrayInArray(arrays, 1);
         PA_VarBlock second = PA_CreateVariable(eLK_ArrayInteger);
         // The arrays above were built with host calls of their own. Clearing the journal leaves
         // just the -410 that releases the replaced element.
         host_.journal().Clear();
         PA_SetArrayInArray(&arrays, 1, second);
         if (host_.handles().IsLive(old.value.array.elements)) Release(old);  // not released
       },
       [](LegacyCallBlock& want, const LegacyCallBlock& sent) { want.handle = sent.handle; },
       [&] {
         EXPECT_EQ(PA_GetArrayInArray(arrays, 1).kind, eLK_ArrayInteger);
         // Index 2 is past the count of 1, which gives an undefined record instead of an array.
         EXPECT_EQ(PA_GetArrayInArray(arrays, 2).kind, eLK_Undefined);
       }},
  };
  RunWireTable(host_, cases);
  // The arrays are released after the whole table because rows share them. The texts, pictures and
  // nested arrays put into them by the rows are not released one by one here.
  for (const PA_VarBlock& r : {strings, texts, pictures, ints, arrays}) Release(r);
}

}  // namespace
