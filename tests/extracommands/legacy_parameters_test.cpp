// The older layer's string switches, picture trailer, parameters and results, on the simulator.
#include <cstring>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "LegacyLayerOnHost.h"
#include "LegacyRoutineCall.h"

namespace {

using hostsim::LegacyRoutineCall;

// A picture as the older host stores it: data, then the 6-byte trailer (int32 7, int16 -2).
const std::string kPictureData = "PICTDATA";
// The length is passed because the bytes contain zeros. The numbers are stored low byte first, so
// FE FF is -2.
const std::string kTrailer = std::string("\x07\x00\x00\x00\xFE\xFF", 6);
// These two must agree with the bytes of kTrailer. Checks use whichever form suits them, so a
// change to one has to be made in the other.
constexpr int32_t kInfo1 = 7;
constexpr int16_t kInfo2 = -2;

// Fixture for the calls that work on a routine's parameters and result slot. Where the field tests
// ask for a value by table and field number, these tests lay out the parameter places themselves.
class LegacyParameters : public LegacyLayerOnHost {
 protected:
  // Disposes in the module's name and asks nothing first, so the handle must be live and the
  // module's own, and must be passed here once.
  void FreeAsModule(HostHandle handle) { host_.handles().Dispose(handle, module_->id()); }
};

// Checks the switches, which send no request at all, and then the conversion of an object name.
// The switches are state that outlasts a call, so every case puts its own switch back.
TEST_F(LegacyParameters, SwitchesAndObjectNames) {
  char objectName[256] = {};
  const char* ansiName = "Caf\xE9";
  const std::vector<LegacyWireCase> cases = {
      {"PA_UseMacCharSet, PA_GetCharSet", {}, 0, Rule::None, [] { PA_UseMacCharSet(); }, nullptr,
       [] {
         // The check step also restores ANSI, since the last case of this table expects an ANSI to
         // Mac conversion.
         EXPECT_EQ(PA_GetCharSet(), kSetMac);
         PA_UseAnsiCharSet();
         EXPECT_EQ(PA_GetCharSet(), kSetAnsi);
       }},
      {"PA_GetStringKind", {}, 0, Rule::None, [] { PA_UsePascalStrings(); }, nullptr,
       [] {
         EXPECT_EQ(PA_GetStringKind(), kFormLengthPrefixed);
         // Going back to C strings matters for the cases that follow, which pass zero-terminated
         // text.
         PA_UseCStrings();
         EXPECT_EQ(PA_GetStringKind(), kFormZeroTerminated);
       }},
      {"PA_SetZeroTerminatedText, PA_GetZeroTerminatedText", {}, 0, Rule::None,
       [] { PA_SetZeroTerminatedText(0x40); }, nullptr,
       [] {
         // 0x40 went in and 1 comes out: the switch reports whether it is on, not the value it was
         // given.
         EXPECT_EQ(PA_GetZeroTerminatedText(), 1);
         PA_SetZeroTerminatedText(0);
         EXPECT_EQ(PA_GetZeroTerminatedText(), 0);
       }},
      // ANSI to Mac (3), zero-terminated to zero-terminated (4).
      {"FromUserObjectName", {-424}, 0, Rule::HostError,
       [&] { FromUserObjectName(ansiName, objectName); }, ConvertFields(3, 4, ansiName, objectName),
       [&] { EXPECT_STREQ(objectName, "Caf\x8E"); }},
  };
  RunWireTable(host_, cases);
}

// Runs the trailer helpers on handles of 14, 3 and 6 bytes, so that a full picture, one too short
// for a trailer and one that is nothing but a trailer are all covered.
TEST_F(LegacyParameters, PictureTrailerHelpers) {
  const std::string picture = kPictureData + kTrailer;
  // The three handles are made once for the whole table because the cases that use them read and
  // do not change them.
  HostHandle stored = Handle(picture);
  HostHandle shortOne = Handle("abc");
  HostHandle emptyPicture = Handle(kTrailer);  // no data, the trailer alone
  HostHandle made = nullptr, grown = nullptr;
  int32_t info1 = 0;
  int16_t info2 = 0;
  char data[64] = {};
  int32_t count = 0;
  const std::vector<LegacyWireCase> cases = {
      {"GetPictureInfo", {-434}, 0, Rule::HostError, [&] { GetPictureInfo(stored, &info1, &info2); },
       MemoryFields(4, stored),
       [&] {
         EXPECT_EQ(info1, kInfo1);
         EXPECT_EQ(info2, kInfo2);
       }},
      {"GetPictureInfo of a handle shorter than the trailer", {-434}, 0, Rule::HostError,
       [&] { GetPictureInfo(shortOne, &info1, &info2); }, MemoryFields(4, shortOne),
       [&] {
         // The outputs are shared with the case before, which may have left 7 and -2 in them.
         // Zeros here mean that GetPictureInfo writes both even when there is no trailer to read.
         EXPECT_EQ(info1, 0);
         EXPECT_EQ(info2, 0);
       }},
      {"GetPictureInfo of an empty picture", {-434}, 0, Rule::HostError,
       [&] { GetPictureInfo(emptyPicture, &info1, &info2); }, MemoryFields(4, emptyPicture),
       [&] {
         // Six bytes is the smallest size that holds a trailer. A size test that refused 6 as well
         // as 3 would give zeros here.
         EXPECT_EQ(info1, kInfo1);
         EXPECT_EQ(info2, kInfo2);
       }},
      {"GetPictureInfo of no handle", {}, 0, Rule::None, [&] { GetPictureInfo(nullptr, &info1, &info2); },
       nullptr, [&] { EXPECT_EQ(info1, 0); }},
      {"GetPictureData", {-434}, 0, Rule::HostError, [&] { count = GetPictureData(stored, data); },
       MemoryFields(4, stored), [&] { EXPECT_EQ(std::string(data, static_cast<size_t>(count)), kPictureData); }},
      {"GetPictureData of an empty picture", {-434}, 0, Rule::HostError,
       [&] { count = GetPictureData(emptyPicture, data); }, MemoryFields(4, emptyPicture),
       [&] { EXPECT_EQ(count, 0); }},
      {"GetPictureData of a handle shorter than the trailer", {-434}, 0, Rule::HostError,
       [&] { count = GetPictureData(shortOne, data); }, MemoryFields(4, shortOne),
       [&] { EXPECT_EQ(count, 0); }},
      {"CreatePictureHandle", {-424, -434, -434, -434}, 0, Rule::Untouched,
       [&] {
         // The -424 request makes the handle from the 8 bytes and the three -434 requests append
         // the trailer. A null result stands for failure, and then nothing is left to free.
         made = CreatePictureHandle(kPictureData.data(), 8, kInfo1, kInfo2);
         if (made != nullptr) FreeAsModule(made);
       },
       TransferFields(5, kPictureData.data(), 8, nullptr), nullptr},
      {"AppendPictureInfo", {-434, -434, -434}, 1, Rule::HostError,
       [&] {
         // Made anew on every run, because a successful append changes the handle from 8 bytes to
         // 14.
         grown = Handle(kPictureData);
         EXPECT_EQ(AppendPictureInfo(grown, kInfo1, kInfo2), sErrorCode == 0);
         // On failure the contents must be as they were, with no half-written trailer after the 8
         // bytes.
         EXPECT_EQ(Bytes(grown), sErrorCode == 0 ? picture : kPictureData);
         // Freed after success and failure alike: AppendPictureInfo leaves the handle with its
         // caller in both cases.
         FreeAsModule(grown);
       },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         // The inner call waits until the comparison, when grown has its value; written directly
         // in the table it would capture null. The size 14 is 8 bytes of data plus 6 of trailer.
         MemoryFields(3, grown, 14)(want, sent);
       },
       nullptr},
  };
  RunWireTable(host_, cases);
  // The three handles are freed after the table has run, since its cases hold them until then.
  FreeAsModule(stored);
  FreeAsModule(shortOne);
  FreeAsModule(emptyPicture);
}

TEST_F(LegacyParameters, GettersReadEachKindInPlace) {
  // The order of the Add calls fixes the parameter numbers, which start at 1. The numbers noted
  // beside them are those the getters below pass.
  LegacyRoutineCall params(host_);
  // AddRaw is handed the address of this local, which becomes the parameter's place, so the
  // variable has to live as long as the block is used.
  double real = 2.5;
  int16_t date[3] = {14, 7, 1989};
  params.AddShort(-7);                                       // 1
  params.AddLong(-123456);                                   // 2
  params.AddRaw(&real);                                      // 3
  params.AddRaw(date);                                       // 4
  params.AddLong(3600);                                      // 5 time
  params.AddString("caf\x8E");                               // 6
  params.AddText("caf\x8E!");                                // 7
  const std::string picture = kPictureData + kTrailer;
  params.AddHandle(std::vector<unsigned char>(picture.begin(), picture.end()));  // 8
  params.AddHandle({1, 2, 3});                               // 9 BLOB
  params.AddVariable(hostsim::LegacyLongintValue(77));       // 10
  // Taken after the last parameter has been added, so that the block and the places describe all
  // ten.
  PluginBlock block = params.Block();
  // This array counts from 0 while the getters count from 1: places[5] belongs to parameter 6.
  void** places = params.parameters();

  char buffer[256] = {};
  int32_t info1 = 0, count = 0;
  int16_t info2 = 0;
  int16_t day = 0, month = 0, year = 0;
  const std::vector<LegacyWireCase> cases = {
      {"scalar getters", {}, 0, Rule::None, [] {}, nullptr,
       [&] {
         // The getters for plain values read the place directly, and so the case expects no
         // requests and has an empty call step.
         EXPECT_EQ(PA_GetShortParameter(&block, 1), -7);
         EXPECT_EQ(PA_GetLongParameter(&block, 2), -123456);
         EXPECT_EQ(PA_GetDoubleParameter(&block, 3), 2.5);
         EXPECT_EQ(PA_GetTimeParameter(&block, 5), 3600);
         PA_GetDateParameter(&block, 4, &day, &month, &year);
         // Packs the three parts into one number for a single comparison: 14 * 10000 + 7 * 100 +
         // 89 is 140789.
         EXPECT_EQ(day * 10000 + month * 100 + year % 100, 140789);
         // A caller may pass null for the parts it does not want; this line passes if nothing is
         // written through them.
         PA_GetDateParameter(&block, 4, nullptr, nullptr, nullptr);
         // The getter hands out the parameter's own handle and not a copy, so the routine must not
         // dispose of it as if it were its own.
         EXPECT_EQ(PA_GetBlobHandleParameter(&block, 9), params.HandleAt(9));
         const PA_VarBlock variable = PA_GetVariableParameter(&block, 10);
         EXPECT_EQ(PA_GetLongintVariable(variable), 77);
         EXPECT_EQ(PA_GetShortParameter(&block, 0), 0);  // no parameter 0
         // A missing block gives a value of undefined kind instead of being read through.
         EXPECT_EQ(PA_GetVariableParameter(nullptr, 1).kind, eLK_Undefined);
       }},
      // Mac to ANSI (2), length-prefixed to zero-terminated (2).
      {"PA_GetStringParameter", {-424}, 0, Rule::HostError,
       [&] { PA_GetStringParameter(&block, 6, buffer); }, ConvertFields(2, 2, places[5], buffer),
       [&] { EXPECT_STREQ(buffer, "caf\xE9"); }},
      {"PA_GetTextParameter", {-424}, 0, Rule::Untouched,
       [&] { buffer[PA_GetTextParameter(&block, 7, buffer)] = 0; },
       TransferFields(2, buffer, 0, params.HandleAt(7)), [&] { EXPECT_STREQ(buffer, "caf\xE9!"); }},
      {"PA_GetPictureParameter", {-434, -434}, 1, Rule::HostError,
       [&] { buffer[PA_GetPictureParameter(&block, 8, buffer, &info1, &info2)] = 0; },
       MemoryFields(4, params.HandleAt(8)),
       [&] {
         // The call step put a zero at the returned count, 8, so this string ends where the data
         // does and would show any trailer byte counted by mistake.
         EXPECT_EQ(std::string(buffer), kPictureData);
         EXPECT_EQ(info1, kInfo1);
         EXPECT_EQ(info2, kInfo2);
       }},
      {"PA_GetPictureHandleParameter", {-434}, 0, Rule::HostError,
       [&] { EXPECT_EQ(PA_GetPictureHandleParameter(&block, 8, &info1, &info2), params.HandleAt(8)); },
       MemoryFields(4, params.HandleAt(8)), [&] { EXPECT_EQ(info2, kInfo2); }},
      {"PA_GetBlobParameter", {-424}, 0, Rule::Untouched,
       [&] { count = PA_GetBlobParameter(&block, 9, buffer); },
       TransferFields(4, buffer, 0, params.HandleAt(9)),
       [&] { EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), std::string("\x01\x02\x03", 3)); }},
      // Interpreted code: the parameter's place itself.
      {"PA_GetPointerParameter", {-56}, 0, Rule::Cleared,
       [&] { EXPECT_EQ(PA_GetPointerParameter(&block, 2), tkpa::PointerParam(places[1])); },
       [](LegacyCallBlock&, const LegacyCallBlock&) {}, nullptr},
  };
  RunWireTable(host_, cases);
}

// A text counted and then read: host code that stores a longer text in the parameter while the
// count is asked for gets that text counted again and read whole; host code that does so on every
// count gets a count of -1 after a few tries, and nothing is read.
TEST_F(LegacyParameters, TextsReplacedWhileCountedAreCountedAgain) {
  // With 1 the text settles after one replacement. 1000 stands for a host that replaces it on
  // every count, as the getter gives up long before that many.
  for (const int replacements : {1, 1000}) {
    SCOPED_TRACE(replacements);
    LegacyRoutineCall params(host_);
    const int index = params.AddText("ab");
    PluginBlock block = params.Block();
    // AddText returns a number counted from 1, hence the subtraction. The place stays put while
    // the record inside it is replaced.
    void* place = params.parameters()[index - 1];
    int made = 0;
    // The host assigns the variable a longer text: a new handle in the record, the old one freed.
    host_.handlers().Override(-424, [&](hostsim::CallContext& c) {
      (*c.host.handlers().Model(-424, c.block.param1, hostsim::Interface::Legacy))(c);
      // The ordinary model has already answered by now, so the first count returned is for "ab",
      // which the code below then replaces. That makes the answer out of date at the moment the
      // module gets it.
      if (c.block.param3 != 0 || made == replacements) return;  // only counts are followed
      // The length grows with each replacement, 11 and then 12 and so on, so no two texts share a
      // length.
      const std::string longer(10 + ++made, 'z');
      const auto old = tkpa::LoadAt<hostsim::LegacyTextRecord>(place);
      tkpa::StoreAt(place, hostsim::LegacyTextRecord{
          static_cast<int16_t>(longer.size()),
          host_.handles().NewWithBytes(longer.data(), static_cast<int32_t>(longer.size()),
                                       hostsim::kHostOwner)});
      // The old handle is freed after the new one exists. The two are therefore live together for
      // a moment and cannot have the same value, which keeps the replacement visible.
      host_.handles().Dispose(old.handle, hostsim::kHostOwner);
    }, hostsim::Interface::Legacy);
    // With one replacement the first count gives 2 for a text already gone, and a second count
    // gives 11 for the one that stays.
    const LegacyCountedText counted = PA_CountTextParameter(&block, index);
    // Removed before the read, so that the read and the later iterations meet the ordinary host.
    host_.handlers().RemoveOverride(-424, hostsim::Interface::Legacy);
    char buffer[64] = {};
    const int32_t read = PA_ReadCountedTextParameter(&block, index, counted, buffer);
    if (replacements == 1) {
      EXPECT_EQ(counted.count, 11);
      EXPECT_EQ(read, 11);
      EXPECT_EQ(std::string(buffer, 11), std::string(11, 'z'));
    } else {
      EXPECT_EQ(counted.count, -1);
      // The failed count is passed on as it is: the read takes -1 as a sign to fetch nothing and
      // returns -1 itself.
      EXPECT_EQ(read, -1);
      // One replacement is made per count, so this bounds the number of tries and shows that the
      // loop ends.
      EXPECT_LT(made, 10);
    }
    // Loads the handle from the place again, because the one AddText made has been replaced and
    // freed by then.
    host_.handles().Dispose(tkpa::LoadAt<hostsim::LegacyTextRecord>(place).handle, hostsim::kHostOwner);
  }
}

// Gives each parameter an old value first, so that the requests show whether a setter releases
// what it replaces.
TEST_F(LegacyParameters, SettersReplaceWhatThePlaceHeld) {
  LegacyRoutineCall params(host_);
  double real = 0;
  int16_t date[3] = {};
  params.AddString("");                                      // 1
  params.AddText("old");                                     // 2
  // Three bytes of data and six zero bytes as trailer, the smallest layout that is still a picture
  // with data.
  params.AddHandle({'o', 'l', 'd', 0, 0, 0, 0, 0, 0});       // 3 picture
  params.AddHandle({'o', 'l', 'd'});                         // 4 BLOB
  params.AddVariable(hostsim::LegacyTextValue(host_.handles(), "text", hostsim::kHostOwner));  // 5
  params.AddRaw(&real);                                      // 6
  params.AddRaw(date);                                       // 7
  params.AddLong(0);                                         // 8
  PluginBlock block = params.Block();
  void** places = params.parameters();
  const char* ansi = "caf\xE9";
  HostHandle given = nullptr;
  PA_VarBlock longint;
  // Built before the table runs, so that its case below covers nothing but the storing of the
  // record.
  PA_SetLongintVariable(&longint, 5);

  const std::vector<LegacyWireCase> cases = {
      {"scalar setters", {}, 0, Rule::None,
       [&] {
         PA_SetDoubleParameter(&block, 6, -1.5);
         PA_SetDateParameter(&block, 7, 1, 2, 2003);
         PA_SetTimeParameter(&block, 8, 86399);
       },
       nullptr,
       [&] {
         // Parameters 6 and 7 are the locals themselves, so the result can be read from them
         // directly.
         EXPECT_EQ(real, -1.5);
         EXPECT_EQ(date[2], 2003);
         EXPECT_EQ(params.LongAt(8), 86399);
         // The place is four bytes wide and the short setter is read back through ShortAt, which
         // looks at the value as a short.
         PA_SetShortParameter(&block, 8, -2);
         EXPECT_EQ(params.ShortAt(8), -2);
       }},
      {"PA_SetStringParameter", {-424}, 0, Rule::HostError,
       [&] { PA_SetStringParameter(&block, 1, ansi); }, ConvertFields(3, 3, ansi, places[0]),
       [&] { EXPECT_EQ(params.StringAt(1), "caf\x8E"); }},
      // The new text first (ANSI to Mac into a new handle), then the old one is freed.
      {"PA_SetTextParameter", {-424, -434}, 0, Rule::Untouched,
       [&] { PA_SetTextParameter(&block, 2, ansi, 4); }, TransferFields(3, ansi, 4, nullptr),
       [&] {
         // Text and length are checked separately because the record keeps both. The length is 4,
         // with no terminating zero counted.
         EXPECT_EQ(params.TextAt(2), "caf\x8E");
         EXPECT_EQ(params.TextLengthAt(2), 4);
       }},
      {"PA_SetPictureParameter", {-424, -434, -434, -434, -434}, 0, Rule::Untouched,
       [&] { PA_SetPictureParameter(&block, 3, kPictureData.data(), 8, kInfo1, kInfo2); },
       TransferFields(5, kPictureData.data(), 8, nullptr),
       [&] { EXPECT_EQ(Bytes(params.HandleAt(3)), kPictureData + kTrailer); }},
      // The trailer is appended to the given handle, which replaces the old picture.
      {"PA_SetPictureHandleParameter", {-434, -434, -434, -434}, 1, Rule::HostError,
       [&] {
         given = Handle(kPictureData);
         PA_SetPictureHandleParameter(&block, 3, given, kInfo1, kInfo2);
         // Comparing handles tells who has it: once the parameter holds the handle it must stay
         // alive, otherwise it is still the test's to free.
         if (params.HandleAt(3) != given) FreeAsModule(given);
       },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) { MemoryFields(3, given, 14)(want, sent); },
       [&] { EXPECT_EQ(Bytes(params.HandleAt(3)), kPictureData + kTrailer); }},
      {"PA_SetBlobParameter", {-424, -434}, 0, Rule::Untouched,
       [&] { PA_SetBlobParameter(&block, 4, "new", 3); }, TransferFields(5, "new", 3, nullptr),
       [&] { EXPECT_EQ(Bytes(params.HandleAt(4)), "new"); }},
      {"PA_SetBlobHandleParameter", {}, 0, Rule::None,
       [&] {
         // The parameter is given the handle it already has. No request is expected, because
         // freeing the old value first would leave the parameter with a dead handle.
         given = params.HandleAt(4);
         PA_SetBlobHandleParameter(&block, 4, given);
       },
       nullptr, [&] { EXPECT_EQ(params.HandleAt(4), given); }},
      // With clear, the old value is released first; the record then takes the kind and value.
      {"PA_SetVariableParameter", {-410}, 0, Rule::Cleared,
       [&] { PA_SetVariableParameter(&block, 5, longint, 1); },
       [&](LegacyCallBlock& want, const LegacyCallBlock&) { want.handle = places[4]; },
       [&] { EXPECT_EQ(PA_GetLongintVariable(PA_GetVariableParameter(&block, 5)), 5); }},
  };
  RunWireTable(host_, cases);
  params.TakeOver();
}

// A routine that reads its variable parameter, changes the value in its own handle (a text or
// BLOB resized, an array grown) and stores it back with clear must not have the host release the
// handle the parameter keeps; a value in another handle does release the old one.
TEST_F(LegacyParameters, StoringBackAValueChangedInPlaceKeepsItsData) {
  // One kind of variable that keeps its data in a handle, with the change a routine makes and the
  // way to recognise it afterwards.
  struct Case {
    const char* name;
    PA_VarBlock record;
    size_t handleAt;                            // where the record keeps its handle
    std::function<void(PA_VarBlock&)> change;   // in place, on the copy the routine read
    std::function<void(const PA_VarBlock&)> check;
  };
  hostsim::HandleHeap& heap = host_.handles();
  // Returns a change step for a handle at the given offset. The offset is captured by copy because
  // the step runs after this lambda has returned.
  auto grow = [](size_t at) {
    return [at](PA_VarBlock& copy) {
      // The handle is loaded from the raw bytes of the record, at offset 4 for a text and 6 for
      // the other kinds, so one step serves several cases.
      const HostHandle handle = tkpa::LoadAt<HostHandle>(reinterpret_cast<char*>(&copy) + at);
      // Five bytes is the length of "grown", so the handle must be enlarged before the copy. If
      // this fails, ASSERT_TRUE leaves the lambda and nothing is written.
      ASSERT_TRUE(PA_SetHandleSize(handle, 5));
      std::memcpy(PA_LockHandle(handle), "grown", 5);
      PA_UnlockHandle(handle);
    };
  };
  auto reads = [&](const std::string& want) {
    return [&heap, want](const PA_VarBlock& stored) {
      // Compares the beginning only, so whatever follows the new text, such as the rest of a
      // picture, does not matter.
      EXPECT_EQ(hostsim::LegacyRecordText(heap, stored).substr(0, want.size()), want);
    };
  };
  const std::vector<Case> cases = {
      {"text", hostsim::LegacyTextValue(heap, "old", hostsim::kHostOwner), 4, grow(4),
       reads("grown")},
      {"BLOB", hostsim::LegacyHandleValue(heap, eLK_Blob, {'o', 'l', 'd'}, hostsim::kHostOwner), 6,
       grow(6), reads("grown")},
      {"picture",
       hostsim::LegacyHandleValue(heap, eLK_Picture, {'o', 'l', 'd', 0, 0, 0, 0, 0, 0},
                                  hostsim::kHostOwner),
       6, grow(6), reads("grown")},
      {"integer array", hostsim::LegacyIntegerArray(heap, {1, 2}, hostsim::kHostOwner), 6,
       [](PA_VarBlock& copy) {
         // The array has two elements, so it must grow before the third can be set. Elements count
         // from 1.
         PA_ResizeArray(&copy, 3);
         PA_SetIntegerInArray(&copy, 3, 33);
       },
       [](const PA_VarBlock& stored) {
         EXPECT_EQ(PA_GetArrayNbElements(stored), 3);
         // Element 2 still has its first value, which shows that resizing kept the old data.
         EXPECT_EQ(PA_GetIntegerInArray(stored, 2), 2);
         EXPECT_EQ(PA_GetIntegerInArray(stored, 3), 33);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LegacyRoutineCall params(host_);
    params.AddVariable(c.record);
    PluginBlock block = params.Block();
    // Noted from the first record before anything changes, so that the test can later ask about
    // exactly this handle.
    const HostHandle kept = tkpa::LoadAt<HostHandle>(reinterpret_cast<const char*>(&c.record) + c.handleAt);
    // Copies the record but not the data: copy and parameter share one handle from here on.
    PA_VarBlock copy = PA_GetVariableParameter(&block, 1);
    c.change(copy);
    PA_SetVariableParameter(&block, 1, copy, 1);
    // Clear was requested, yet old and new value share this handle. Had it been released, the
    // parameter would now point at freed memory.
    EXPECT_TRUE(heap.IsLive(kept));
    const PA_VarBlock stored = PA_GetVariableParameter(&block, 1);
    c.check(stored);
    hostsim::ReleaseLegacyRecord(heap, stored, hostsim::kHostOwner);
  }

  // A text in a new handle: the old one is released and the new one takes its place.
  LegacyRoutineCall params(host_);
  // Kept in a local of its own, because the record in the parameter is overwritten and the old
  // handle would otherwise be lost to the check.
  const PA_VarBlock old = hostsim::LegacyTextValue(heap, "old", hostsim::kHostOwner);
  params.AddVariable(old);
  PluginBlock block = params.Block();
  PA_VarBlock made;
  PA_SetTextVariable(&made, "new", 3);
  PA_SetVariableParameter(&block, 1, made, 1);
  EXPECT_FALSE(heap.IsLive(tkpa::LoadAt<HostHandle>(reinterpret_cast<const char*>(&old) + 4)));
  const PA_VarBlock stored = PA_GetVariableParameter(&block, 1);
  EXPECT_EQ(hostsim::LegacyRecordText(heap, stored), "new");
  // Released in the module's name, since the module made this handle in PA_SetTextVariable. The
  // values in the loop above were made for the host and are released as the host's.
  hostsim::ReleaseLegacyRecord(heap, stored, module_->id());
}

// Each parameter's storage is exactly its kind's width, so that a module reading 4 bytes of a
// short, or writing a longint or a string into one, is caught by the address sanitizer.
TEST_F(LegacyParameters, EachParameterIsExactlyAsWideAsItsKind) {
#if defined(__SANITIZE_ADDRESS__)
  LegacyRoutineCall call(host_);
  // Initialisers within braces are evaluated from left to right, so the parameters are added in
  // the order written and every index stays with its width.
  const struct {
    int index;
    size_t width;
  } cases[] = {
      {call.AddShort(1), 2},       {call.AddLong(1), 4},          {call.AddString("s"), 256},
      {call.AddText("t"), 10},     {call.AddNullHandle(), 8},     {call.AddVariable({}), 260},
      {call.AddLongintArray({1}), 260},
  };
  for (const auto& c : cases) {
    const auto* place = static_cast<const char*>(call.parameters()[c.index - 1]);
    // The sanitizer returns the address of the first poisoned byte in the range, so null means
    // that the whole width may be used. It takes a pointer to non-const, hence the cast.
    EXPECT_EQ(__asan_region_is_poisoned(const_cast<char*>(place), c.width), nullptr) << c.width;
    // Tests the byte just past the width. Its address is passed but the byte is not read, so the
    // check itself raises no report.
    EXPECT_TRUE(__asan_address_is_poisoned(place + c.width)) << c.width;
  }
#else
  // Reports the test as skipped in other builds, so that it does not count as passed without
  // having looked at anything.
  GTEST_SKIP() << "the widths are seen through the address sanitizer (asan preset)";
#endif
}

// A result goes one of two ways: short, time and handle results into the slot itself, real, date
// and string results to the place whose address the slot holds. The cases share one slot, so they
// set it before use and clear it after.
TEST_F(LegacyParameters, ResultsGoWhereTheSlotSays) {
  LegacyRoutineCall call(host_);
  call.ExpectTextResult();
  // Saved because the cases in between overwrite the slot; the text case puts it back before
  // returning its text.
  const int64_t textSlot = call.Slot();
  PluginBlock block = call.Block();
  double real = 0;
  int16_t date[3] = {};
  unsigned char hostString[256] = {};
  const char* ansi = "caf\xE9";
  HostHandle given = nullptr;
  // Reads the slot as a handle at the moment of the call, so it follows every change of the
  // result.
  auto slot = [&] { return tkpa::LoadAt<HostHandle>(block.result); };
  // Puts the address of a local in the slot, as the host does for results written through a
  // pointer.
  auto aim = [&](void* place) { call.PresetSlot(tkpa::PointerParam(place)); };
  auto freeSlot = [&] {
    if (slot() != nullptr) FreeAsModule(slot());
    // Cleared after the free, so that the next case does not find a handle that no longer exists.
    call.PresetSlot(0);
  };

  const std::vector<LegacyWireCase> cases = {
      {"integer, real and date results", {}, 0, Rule::None,
       [&] {
         // The zero makes the upper four bytes known before the short is returned.
         call.PresetSlot(0);
         PA_ReturnShort(&block, -1);
         // -1 fills the low four bytes and leaves the upper four at zero. A result written as 8
         // bytes would give all ones, one written as 2 bytes 0xFFFF.
         EXPECT_EQ(call.Slot(), 0xFFFFFFFFll);  // the first 4 bytes: an int32 sign-extended
         PA_ReturnTime(&block, 3600);
         EXPECT_EQ(call.ResultLong(), 3600);
         aim(&real);
         PA_ReturnDouble(&block, 0.25);
         aim(date);
         PA_ReturnDate(&block, 3, 4, 2005);
         // Takes the address of the date out of the slot again before the next case.
         call.PresetSlot(0);
       },
       nullptr,
       [&] {
         EXPECT_EQ(real, 0.25);
         EXPECT_EQ(date[1], 4);
       }},
      {"PA_ReturnString", {-424}, 0, Rule::HostError,
       [&] {
         // Set within the call step, so every run writes to this buffer. The first byte of what
         // arrives is the length, which the check uses to cut out the text.
         aim(hostString);
         PA_ReturnString(&block, ansi);
       },
       ConvertFields(3, 3, ansi, hostString),
       [&] { EXPECT_EQ(std::string(reinterpret_cast<char*>(hostString) + 1, hostString[0]), "caf\x8E"); }},
      {"PA_ReturnText", {-424}, 0, Rule::Untouched,
       [&] {
         call.PresetSlot(textSlot);
         PA_ReturnText(&block, ansi, 4);
       },
       TransferFields(3, ansi, 4, nullptr), [&] { EXPECT_EQ(call.ResultText(), "caf\x8E"); }},
      {"PA_ReturnPicture", {-424, -434, -434, -434}, 0, Rule::Untouched,
       [&] {
         // Starting from zero lets the test below tell a handle that was returned from none after
         // a failure.
         call.PresetSlot(0);
         PA_ReturnPicture(&block, kPictureData.data(), 8, kInfo1, kInfo2);
         if (slot() != nullptr) {
           EXPECT_EQ(Bytes(slot()), kPictureData + kTrailer);
         }
         freeSlot();
       },
       TransferFields(5, kPictureData.data(), 8, nullptr), nullptr},
      {"PA_ReturnPictureHandle", {-434, -434, -434}, 1, Rule::HostError,
       [&] {
         given = Handle(kPictureData);
         PA_ReturnPictureHandle(&block, given, kInfo1, kInfo2);
         if (slot() == given) {
           EXPECT_EQ(Bytes(given), kPictureData + kTrailer);
         }
         // Freed whether or not the slot took it, since no host consumes the result in this test;
         // the slot is then cleared so it does not keep the dead handle.
         FreeAsModule(given);
         call.PresetSlot(0);
       },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) { MemoryFields(3, given, 14)(want, sent); },
       nullptr},
      {"PA_ReturnBlob", {-424}, 0, Rule::Untouched,
       [&] {
         PA_ReturnBlob(&block, "abc", 3);
         if (slot() != nullptr) {
           EXPECT_EQ(Bytes(slot()), "abc");
         }
         freeSlot();
       },
       TransferFields(5, "abc", 3, nullptr), nullptr},
      {"PA_ReturnBlobHandle", {}, 0, Rule::None,
       [&] { PA_ReturnBlobHandle(&block, reinterpret_cast<HostHandle>(&given)); }, nullptr,
       [&] {
         // The value is the address of a local and not a real handle. That works because the call
         // sends no request and just stores it, and it has to leave the slot before anything tries
         // to free it.
         EXPECT_EQ(slot(), reinterpret_cast<HostHandle>(&given));
         call.PresetSlot(0);
       }},
  };
  RunWireTable(host_, cases);
  call.TakeOver();
}

}  // namespace
