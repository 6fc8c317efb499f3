// The older layer's twelve field readers (-17) and twelve writers (-18), on the simulator.
#include <cstring>

#include "LegacyLayerOnHost.h"

namespace {

using hostsim::LegacyFieldValue;

// Table 1 has one field of each type, numbered as below.
enum Field : int16_t {
  // Field numbers start at 1 and follow the column order of the table built in SetUp, so kBlob is
  // 10 and names "Data". A column inserted there needs an entry at the same place here.
  kAlpha = 1, kReal, kText, kPicture, kDate, kBoolean, kInteger, kLongint, kTime, kBlob,
};

// The length 14 is given because the bytes hold zeros, at which a plain C string would stop. Eight
// bytes of data are followed by a six-byte trailer: 07 00 00 00 is 7 and FE FF is -2, low byte
// first.
const std::string kPicture8 = std::string("PICTDATA\x07\x00\x00\x00\xFE\xFF", 14);

// Fixture that gives the simulator one table with a known value in each of its ten fields. Readers
// are checked against those values, writers against what the model holds afterwards.
class LegacyFields : public LegacyLayerOnHost {
 protected:
  void SetUp() override {
    LegacyLayerOnHost::SetUp();
    model_.tables.push_back({"Things", 0, 0,
                             {{"Name", 0, 20, 0, 0, 0, ""}, {"Price", 1, 0, 0, 0, 0, ""},
                              {"Notes", 2, 0, 0, 0, 0, ""}, {"Photo", 3, 0, 0, 0, 0, ""},
                              {"Born", 4, 0, 0, 0, 0, ""}, {"Done", 6, 0, 0, 0, 0, ""},
                              {"Count", 8, 0, 0, 0, 0, ""}, {"Total", 9, 0, 0, 0, 0, ""},
                              {"At", 11, 0, 0, 0, 0, ""}, {"Data", 30, 0, 0, 0, 0, ""}},
                             "", ""});
    // Texts are stored in the Mac set, where 8E is é. The readers must hand out E9, the ANSI byte,
    // which shows that the conversion took place.
    Stored(kAlpha).bytes = "caf\x8E";
    Stored(kReal).real = 2.5;
    // The hex escape ends at the v, which is not a hex digit, so this is five characters: n, a,
    // 8E, v, e.
    Stored(kText).bytes = "na\x8Eve";
    Stored(kPicture).bytes = kPicture8;
    // The last three values are day, month and year: 24 December 1999.
    Stored(kDate) = LegacyFieldValue{"", 0, 0, 24, 12, 1999};
    Stored(kBoolean).integer = 1;
    Stored(kInteger).integer = -300;
    Stored(kLongint).integer = 70000;
    Stored(kTime).integer = 3600;
    // The explicit length keeps the leading zero byte, so a reader that treated the BLOB as a C
    // string would return nothing and fail.
    Stored(kBlob).bytes = std::string("\x00\x01\x02", 3);
  }
  // Returns a reference into the model under the key {table 1, field}. SetUp fills values through
  // it, and the writer checks see through it what the host stored.
  LegacyFieldValue& Stored(Field field) { return model_.fieldValues[{1, field}]; }
  // A handle of the test's, freed through the heap if the host did not take it (a failed call).
  void FreeIfLive(HostHandle handle) {
    // Liveness is asked before ownership, so a handle that is already gone is not looked up
    // further. One the host has taken over fails the second test and is left alone.
    if (host_.handles().IsLive(handle) && host_.handles().Owner(handle) == module_->id())
      host_.handles().Dispose(handle, module_->id());
  }
};

// The table and field numbers, and nothing else: the value calls send no structure mode.
WireFields ValueCall(Field field, const std::function<void(LegacyCallBlock&, const LegacyCallBlock&)>& more = nullptr) {
  // Captures by copy, because the returned function runs long after the arguments of ValueCall are
  // gone. The extra step comes last, so it can add to the table and field numbers already set.
  return [=](LegacyCallBlock& want, const LegacyCallBlock& sent) {
    want.table = 1;
    want.field = field;
    if (more) more(want, sent);
  };
}

TEST_F(LegacyFields, ReadersTakeEachValueFromItsBlockField) {
  // These locals are shared by the cases and captured by reference. The call step fills them and
  // the check step reads them, so they must outlive the run of the table.
  char buffer[256] = {};
  int32_t count = 0, info1 = 0;
  int16_t info2 = 0, day = 0, month = 0, year = 0;
  HostHandle handle = nullptr;
  // A case lists its name, the selectors expected in order, the zero-based position of the request
  // whose block is compared, the error rule, the call, the expected block and a final check.
  const std::vector<LegacyWireCase> cases = {
      {"PA_GetStringField", {-17, -424}, 0, Rule::HostError, [&] { PA_GetStringField(1, kAlpha, buffer); },
       ValueCall(kAlpha), [&] { EXPECT_STREQ(buffer, "caf\xE9"); }},
      // The host's copy of the text is read, then freed.
      {"PA_GetTextField", {-17, -424, -434}, 0, Rule::HostError,
       [&] { buffer[count = PA_GetTextField(1, kText, buffer)] = 0; }, ValueCall(kText),
       [&] { EXPECT_STREQ(buffer, "na\xE9ve"); }},
      {"PA_GetBlobField", {-17, -424, -434}, 0, Rule::HostError,
       [&] { count = PA_GetBlobField(1, kBlob, buffer); }, ValueCall(kBlob),
       [&] { EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), std::string("\x00\x01\x02", 3)); }},
      {"PA_GetBlobHandleField", {-17}, 0, Rule::HostError,
       [&] {
         // The size is checked and the handle freed within the call step, so that every run cleans
         // up after itself. A failed read gives null, which skips both.
         handle = PA_GetBlobHandleField(1, kBlob);
         if (handle != nullptr) {
           EXPECT_EQ(Bytes(handle).size(), 3u);
           FreeIfLive(handle);
         }
       },
       ValueCall(kBlob), nullptr},
      {"PA_GetPictureField", {-17, -434, -434, -434}, 0, Rule::HostError,
       [&] { count = PA_GetPictureField(1, kPicture, buffer, &info1, &info2); }, ValueCall(kPicture),
       [&] {
         // The count covers the picture data without its trailer: 14 stored bytes less 6 leave the
         // 8 of "PICTDATA". The two trailer numbers come back separately.
         EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "PICTDATA");
         EXPECT_EQ(info1, 7);
         EXPECT_EQ(info2, -2);
       }},
      {"PA_GetPictureHandleField", {-17, -434}, 0, Rule::HostError,
       [&] {
         handle = PA_GetPictureHandleField(1, kPicture, &info1, &info2);
         // The test frees the handle it was given; on a failed call there is none to free.
         if (handle != nullptr) FreeIfLive(handle);
       },
       ValueCall(kPicture), [&] { EXPECT_EQ(info2, -2); }},
      {"PA_GetRealField", {-17}, 0, Rule::HostError, [&] { EXPECT_EQ(PA_GetRealField(1, kReal), sErrorCode ? 0 : 2.5); },
       ValueCall(kReal), nullptr},
      {"PA_GetLongintField", {-17}, 0, Rule::HostError,
       [&] { EXPECT_EQ(PA_GetLongintField(1, kLongint), sErrorCode ? 0 : 70000); }, ValueCall(kLongint), nullptr},
      {"PA_GetTimeField", {-17}, 0, Rule::HostError,
       [&] { EXPECT_EQ(PA_GetTimeField(1, kTime), sErrorCode ? 0 : 3600); }, ValueCall(kTime), nullptr},
      {"PA_GetIntegerField", {-17}, 0, Rule::HostError,
       [&] { EXPECT_EQ(PA_GetIntegerField(1, kInteger), sErrorCode ? 0 : -300); }, ValueCall(kInteger), nullptr},
      {"PA_GetDateField", {-17}, 0, Rule::HostError, [&] { PA_GetDateField(1, kDate, &day, &month, &year); },
       ValueCall(kDate), [&] { EXPECT_EQ(day * 10000 + month * 100 + year % 100, 241299); }},
      {"PA_GetBooleanField", {-17}, 0, Rule::HostError,
       [&] { EXPECT_EQ(PA_GetBooleanField(1, kBoolean), sErrorCode == 0); }, ValueCall(kBoolean), nullptr},
  };
  // Several call steps above compare with 0 when sErrorCode is set, so the same lambda holds for a
  // call that the host fails as well as for one that succeeds.
  RunWireTable(host_, cases);
}

TEST_F(LegacyFields, WritersPutEachValueInItsBlockField) {
  // E9 is é in ANSI. The string and text cases expect 8E in the model, so a writer that passed the
  // bytes on unconverted would fail.
  const char* ansi = "caf\xE9";
  // Set by the call step and read later by the expected-block step. Both capture it by reference,
  // since it is still null while the table is being built.
  HostHandle given = nullptr;
  // After a successful write the host has the handle, so the test frees it just when the call
  // failed. It must run directly after the writer, before another call can change sErrorCode.
  auto freeOnError = [&](HostHandle handle) {
    if (sErrorCode != 0) FreeIfLive(handle);
  };
  // For the writers the compared position is that of -18, the last request. In {-424, -18} it is
  // 1, and after the four requests that build a picture it is 4.
  const std::vector<LegacyWireCase> cases = {
      {"PA_SetStringField", {-424, -18}, 1, Rule::HostError, [&] { PA_SetStringField(1, kAlpha, ansi); },
       ValueCall(kAlpha, [](LegacyCallBlock& want, const LegacyCallBlock&) { PutHostString(want.string8, "caf\x8E"); }),
       [&] { EXPECT_EQ(Stored(kAlpha).bytes, "caf\x8E"); }},
      // A text travels in the handle at 414 with its length at 412; the host takes the handle.
      {"PA_SetTextField", {-424, -18}, 1, Rule::HostError, [&] { PA_SetTextField(1, kText, ansi, 4); },
       ValueCall(kText, [](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         // The text "caf" plus E9 is 4 bytes long, the same before and after conversion, since one
         // byte becomes one byte.
         want.fieldFlag = 4;
         // The writer makes this handle itself, so its value cannot be known beforehand. Copying
         // it from the sent block leaves the other bytes to be compared; the stored value is
         // checked afterwards.
         want.fieldHandle = sent.fieldHandle;
       }),
       [&] { EXPECT_EQ(Stored(kText).bytes, "caf\x8E"); }},
      {"PA_SetBlobField", {-424, -18}, 1, Rule::HostError, [&] { PA_SetBlobField(1, kBlob, "xyz", 3); },
       ValueCall(kBlob, [](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         // A BLOB sends -1 where a text sends its length, so the two kinds differ in the block
         // even for equal data.
         want.fieldFlag = -1;
         want.fieldHandle = sent.fieldHandle;
       }),
       [&] { EXPECT_EQ(Stored(kBlob).bytes, "xyz"); }},
      {"PA_SetBlobHandleField", {-18}, 0, Rule::HostError,
       [&] {
         // A new handle is made for each run, because a successful write gives it away.
         given = Handle("blob");
         PA_SetBlobHandleField(1, kBlob, given);
         freeOnError(given);
       },
       ValueCall(kBlob, [&](LegacyCallBlock& want, const LegacyCallBlock&) {
         want.fieldFlag = -1;
         // Here the caller supplied the handle, so the block must carry exactly that one and not a
         // copy.
         want.fieldHandle = given;
       }),
       [&] { EXPECT_EQ(Stored(kBlob).bytes, "blob"); }},
      {"PA_SetPictureField", {-424, -434, -434, -434, -18}, 4, Rule::HostError,
       [&] { PA_SetPictureField(1, kPicture, "PICTDATA", 8, 7, -2); },
       ValueCall(kPicture, [](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         want.fieldFlag = -1;
         want.fieldHandle = sent.fieldHandle;
       }),
       [&] { EXPECT_EQ(Stored(kPicture).bytes, kPicture8); }},
      {"PA_SetPictureHandleField", {-434, -434, -434, -18}, 3, Rule::HostError,
       [&] {
         // The handle goes in with the 8 data bytes alone. The three -434 requests add the trailer
         // before -18 is sent, which makes the stored value the 14 bytes of kPicture8.
         given = Handle("PICTDATA");
         PA_SetPictureHandleField(1, kPicture, given, 7, -2);
         freeOnError(given);
       },
       ValueCall(kPicture, [&](LegacyCallBlock& want, const LegacyCallBlock&) {
         want.fieldFlag = -1;
         want.fieldHandle = given;
       }),
       [&] { EXPECT_EQ(Stored(kPicture).bytes, kPicture8); }},
      {"PA_SetRealField", {-18}, 0, Rule::HostError, [] { PA_SetRealField(1, kReal, -0.5); },
       ValueCall(kReal, [](LegacyCallBlock& want, const LegacyCallBlock&) { want.real = -0.5; }),
       [&] { EXPECT_EQ(Stored(kReal).real, -0.5); }},
      {"PA_SetLongintField", {-18}, 0, Rule::HostError, [] { PA_SetLongintField(1, kLongint, -70000); },
       ValueCall(kLongint, [](LegacyCallBlock& want, const LegacyCallBlock&) { want.longValue = -70000; }),
       [&] { EXPECT_EQ(Stored(kLongint).integer, -70000); }},
      {"PA_SetTimeField", {-18}, 0, Rule::HostError, [] { PA_SetTimeField(1, kTime, 86399); },
       ValueCall(kTime, [](LegacyCallBlock& want, const LegacyCallBlock&) { want.longValue = 86399; }),
       [&] { EXPECT_EQ(Stored(kTime).integer, 86399); }},
      {"PA_SetIntegerField", {-18}, 0, Rule::HostError, [] { PA_SetIntegerField(1, kInteger, 12); },
       ValueCall(kInteger, [](LegacyCallBlock& want, const LegacyCallBlock&) { want.shortValue = 12; }),
       [&] { EXPECT_EQ(Stored(kInteger).integer, 12); }},
      {"PA_SetDateField", {-18}, 0, Rule::HostError, [] { PA_SetDateField(1, kDate, 1, 2, 2003); },
       ValueCall(kDate, [](LegacyCallBlock& want, const LegacyCallBlock&) {
         // The date 1 February 2003 has three different parts, so day and month put in each
         // other's place would show in the block.
         want.day = 1;
         want.month = 2;
         want.year = 2003;
       }),
       [&] { EXPECT_EQ(Stored(kDate).year, 2003); }},
      // The byte goes sign-extended into the short value.
      {"PA_SetBooleanField", {-18}, 0, Rule::HostError, [] { PA_SetBooleanField(1, kBoolean, 0xFF); },
       ValueCall(kBoolean, [](LegacyCallBlock& want, const LegacyCallBlock&) { want.shortValue = -1; }),
       [&] { EXPECT_EQ(Stored(kBoolean).integer, 0xFF); }},
  };
  RunWireTable(host_, cases);
}

// A field that does not exist: the readers hand out nothing, and a handle the writer made is
// not left behind.
TEST_F(LegacyFields, AnUnknownFieldGivesNothingAndKeepsNothing) {
  // The buffer starts with old text so that the string reader below has something to clear. The
  // table has ten fields, so 99 names none.
  char buffer[256] = "stale";
  EXPECT_EQ(PA_GetTextField(1, 99, buffer), 0);
  EXPECT_EQ(sErrorCode, hostsim::kHostBadReference);
  // SetUp adds one table, so table 2 is unknown. The reader must still leave an empty string, or a
  // caller would take the old contents for the field's value.
  PA_GetStringField(2, 1, buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(PA_GetBlobHandleField(1, 99), nullptr);
  // The text is converted into a handle before the host can refuse the field number, so the writer
  // still has that handle on its hands when the error comes back.
  PA_SetTextField(1, 99, "abc", 3);
  EXPECT_EQ(sErrorCode, hostsim::kHostBadReference);
  // The picture path fails later than the text path: the handle is made and its trailer appended
  // before the field is refused. The error of that last request must be the one that remains.
  PA_SetPictureField(1, 99, "abc", 3, 0, 0);
  EXPECT_EQ(sErrorCode, hostsim::kHostBadReference);
}

}  // namespace
