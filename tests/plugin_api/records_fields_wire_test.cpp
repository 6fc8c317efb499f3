// Records, selections, tables and fields: what each wrapper sends and how it reads the answer.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "FakeHost.h"
#include "HostCall.h"
#include "WireTable.h"

namespace {

char16_t kName[] = u"Invoices";
// The length 3 is shorter than the 8 units of kName, and the last two numbers are distinctive. A
// wrapper that measured the text again or rebuilt the record would send something other than what
// the caller passed.
PA_Unistring gDefinition{3, kName, 77, 88};

// Adds the two relation options to an expected block. Creating a record and moving to the first,
// next, previous or a selected record carry them; saving, loading, deleting and PA_GotoRecord are
// expected without them.
void Relations(HostCallBlock& b) {
  b.option1 = kTestManyToOne;
  b.option2 = kTestOneToMany;
}

TEST(RecordsWire, EachCallSendsItsFieldsAndRelationsOnlyWhereTheyBelong) {
  // A row holds a label, the selector, a rule, the call, and a function that fills in the fields
  // the host should receive. Positions differ between two calls: PA_GotoSelectedRecord turns 1
  // into 0, while PA_GotoRecord passes its number through, even -7. PA_ReadWrite and PA_ReadOnly
  // share selector -41 and differ only in param1, 0 against 1.
  CheckWireTable({
      {"PA_VirtualStructureDefined", -301, Rule::Cleared, [] { PA_VirtualStructureDefined(); },
       [](HostCallBlock&) {}},
      {"PA_GetTrueTableNumber", -302, Rule::HostError, [] { PA_GetTrueTableNumber(3); },
       [](HostCallBlock& b) { b.table = 3; }},
      {"PA_GetTrueFieldNumber", -303, Rule::HostError,
       [] { PA_GetTrueFieldNumber(3, 4, nullptr, nullptr); },
       [](HostCallBlock& b) { b.table = 3, b.field = 4; }},
      {"PA_GetVirtualTableNumber", -382, Rule::HostError, [] { PA_GetVirtualTableNumber(-2); },
       [](HostCallBlock& b) { b.table = -2; }},
      {"PA_GetVirtualFieldNumber", -383, Rule::HostError,
       [] { PA_GetVirtualFieldNumber(3, 4, nullptr, nullptr); },
       [](HostCallBlock& b) { b.table = 3, b.field = 4; }},
      {"PA_CreateRecord", -1, Rule::HostError, [] { PA_CreateRecord(5); },
       [](HostCallBlock& b) { b.table = 5, Relations(b); }},
      {"PA_SaveRecord", -2, Rule::HostError, [] { PA_SaveRecord(5); },
       [](HostCallBlock& b) { b.table = 5; }},
      {"PA_NextRecord", -3, Rule::HostError, [] { PA_NextRecord(5); },
       [](HostCallBlock& b) { b.table = 5, Relations(b); }},
      {"PA_PreviousRecord", -4, Rule::HostError, [] { PA_PreviousRecord(5); },
       [](HostCallBlock& b) { b.table = 5, Relations(b); }},
      {"PA_GotoSelectedRecord", -5, Rule::HostError, [] { PA_GotoSelectedRecord(5, 1); },
       [](HostCallBlock& b) { b.table = 5, b.record = 0, Relations(b); }},
      {"PA_RecordsInSelection", -6, Rule::HostError, [] { PA_RecordsInSelection(5); },
       [](HostCallBlock& b) { b.table = 5; }},
      {"PA_DeleteSelection", -7, Rule::HostError, [] { PA_DeleteSelection(5); },
       [](HostCallBlock& b) { b.table = 5; }},
      {"PA_FirstRecord", -8, Rule::HostError, [] { PA_FirstRecord(5); },
       [](HostCallBlock& b) { b.table = 5, Relations(b); }},
      {"PA_BeforeSelection", -15, Rule::HostError, [] { PA_BeforeSelection(5); },
       [](HostCallBlock& b) { b.table = 5; }},
      {"PA_EndSelection", -16, Rule::HostError, [] { PA_EndSelection(5); },
       [](HostCallBlock& b) { b.table = 5; }},
      {"PA_Locked", -40, Rule::HostError, [] { PA_Locked(5); },
       [](HostCallBlock& b) { b.table = 5; }},
      {"PA_ReadWrite", -41, Rule::HostError, [] { PA_ReadWrite(5); },
       [](HostCallBlock& b) { b.table = 5, b.param1 = 0; }},
      {"PA_ReadOnly", -41, Rule::HostError, [] { PA_ReadOnly(5); },
       [](HostCallBlock& b) { b.table = 5, b.param1 = 1; }},
      {"PA_LoadRecord", -42, Rule::HostError, [] { PA_LoadRecord(5); },
       [](HostCallBlock& b) { b.table = 5; }},
      {"PA_RelateOne", -43, Rule::HostError, [] { PA_RelateOne(5); },
       [](HostCallBlock& b) { b.table = 5; }},
      {"PA_RelateMany", -44, Rule::HostError, [] { PA_RelateMany(5); },
       [](HostCallBlock& b) { b.table = 5; }},
      {"PA_SelectedRecordNumber", -51, Rule::HostError, [] { PA_SelectedRecordNumber(5); },
       [](HostCallBlock& b) { b.table = 5; }},
      {"PA_RecordNumber", -73, Rule::HostError, [] { PA_RecordNumber(5); },
       [](HostCallBlock& b) { b.table = 5; }},
      {"PA_GotoRecord", -96, Rule::HostError, [] { PA_GotoRecord(5, 1); },
       [](HostCallBlock& b) { b.table = 5, b.record = 1; }},
      {"PA_GotoRecord(-7)", -96, Rule::HostError, [] { PA_GotoRecord(5, -7); },
       [](HostCallBlock& b) { b.table = 5, b.record = -7; }},
      {"PA_RelateOneSelection", -412, Rule::Cleared, [] { PA_RelateOneSelection(2, 6); },
       [](HostCallBlock& b) { b.table = 2, b.field = 6; }},
      {"PA_RelateManySelection", -413, Rule::HostError, [] { PA_RelateManySelection(2, 6); },
       [](HostCallBlock& b) { b.table = 2, b.field = 6; }},
      {"PA_CreateElementsFromXMLDefinition", -655, Rule::HostError,
       [] { PA_CreateElementsFromXMLDefinition(&gDefinition); },
       [](HostCallBlock& b) { b.unistring = gDefinition; }},
  });
}

TEST(RecordsWire, AnswersAreNarrowedFromTheirFields) {
  FakeHost host;
  host.handler = [](int32_t selector, HostCallBlock& b) {
    b.param1 = 0x1234567800000100;  // low byte 0: false; low 32 bits 256
    // These two answer in table and field rather than in param1; the negative table number shows
    // that the sign survives.
    if (selector == -302 || selector == -303) b.table = -9, b.field = 12;
    // The record number needs more than 16 bits, so reading it through a short would change it.
    if (selector == -73) b.record = -70000;
    if (selector == -301 || selector == -40) b.param1 = 0x101;  // low byte 1: true
  };
  EXPECT_EQ(PA_RecordsInSelection(1), 256);
  EXPECT_EQ(PA_SelectedRecordNumber(1), 256);
  // The answer 0x100 is not zero as a whole, yet its low byte is, so a test of the full parameter
  // would wrongly give true.
  EXPECT_FALSE(PA_BeforeSelection(1));
  EXPECT_FALSE(PA_EndSelection(1));
  EXPECT_TRUE(PA_Locked(1));
  EXPECT_TRUE(PA_VirtualStructureDefined());
  EXPECT_EQ(PA_RecordNumber(1), -70000);
  EXPECT_EQ(PA_GetTrueTableNumber(1), -9);
  int16_t table = 0;
  int16_t field = 0;
  PA_GetTrueFieldNumber(1, 1, &table, &field);
  EXPECT_EQ(table, -9);
  EXPECT_EQ(field, 12);
  PA_GetTrueFieldNumber(1, 1, nullptr, nullptr);  // null outputs are skipped
}

// Positions come from the caller's code unchecked: one below the first (0, or the most negative
// longint) must still reach the host as a 0-based number before the first, never wrap around to
// a position near the end of the selection.
TEST(RecordsWire, SelectedRecordPositionsBelowTheFirstStayBeforeIt) {
  const struct {
    int32_t position;
    // The 0-based number the host should see, normally position - 1. INT32_MIN has no 32-bit
    // predecessor, and wrapping would give INT32_MAX, the far end of the selection, so it is
    // expected unchanged.
    int32_t sent;
  } cases[] = {{1, 0}, {0, -1}, {-5, -6}, {INT32_MAX, INT32_MAX - 1}, {INT32_MIN, INT32_MIN}};
  for (const auto& c : cases) {
    FakeHost host;
    PA_GotoSelectedRecord(2, c.position);
    EXPECT_EQ(Val(host.last().sent.record), c.sent) << c.position;
  }
}

TEST(RecordsWire, NumberOutputsAreWrittenEvenOnAnError) {
  FakeHost host;
  // Fails the call and still fills in the numbers. Unlike the name getters, which empty their
  // buffer on an error, this call passes on whatever the host left in table and field.
  host.handler = [](int32_t, HostCallBlock& b) {
    b.error = -1;
    b.table = 40, b.field = 41;
  };
  int16_t table = 0;
  int16_t field = 0;
  PA_GetVirtualFieldNumber(1, 2, &table, &field);
  EXPECT_EQ(table, 40);
  EXPECT_EQ(field, 41);
  // The host's error is kept in sErrorCode, so a caller has to look there; the numbers alone do
  // not show the failure.
  EXPECT_EQ(sErrorCode, -1);
}

TEST(RecordsWire, StructureModeAndRelationsAreModuleState) {
  FakeHost host;
  PA_UseVirtualStructure();
  EXPECT_EQ(sVirtualStructureMode, 911);
  // The mode is not sent when it is set; it travels in param4 of the next structure call.
  PA_CountFields(1);
  EXPECT_EQ(Val(host.last().sent.param4), 911);
  PA_UseRealStructure();
  PA_CountFields(1);
  EXPECT_EQ(Val(host.last().sent.param4), 0);
  // The first argument ends up in option1 and the second in option2; unequal values would reveal a
  // swap.
  PA_UseAutomaticRelations(0, 1);
  PA_NextRecord(1);
  EXPECT_EQ(Val(host.last().sent.option1), 0);
  EXPECT_EQ(Val(host.last().sent.option2), 1);
  PA_UseAutomaticRelations(1, 1);
  // Two PA_CountFields calls and one PA_NextRecord make three, so none of the four state changes
  // reached the host.
  EXPECT_EQ(host.calls.size(), 3u);  // the state functions call nothing
}

TEST(FieldsWire, StructureCallsSendTheModeAndValueCallsDoNot) {
  // Structure queries and popups carry the mode, 911, in param4, but the two -131 rows do not.
  // Wrappers that share a selector differ in their fields: for -12, PA_GetFieldProperties also
  // sends param1 = -1 and PA_GetFieldName does not. Values are read with -17 and written with -18,
  // each type in its own member. A boolean byte is sign-extended, so 0xFF goes out as the short
  // -1.
  CheckWireTable({
      {"PA_CountTables", -9, Rule::Cleared, [] { PA_CountTables(); },
       [](HostCallBlock& b) { b.param4 = 911; }},
      {"PA_CountFields", -10, Rule::HostError, [] { PA_CountFields(4); },
       [](HostCallBlock& b) { b.table = 4, b.param4 = 911; }},
      {"PA_GetTableName", -11, Rule::HostError,
       [] {
         // Room for 255 units and the terminating zero.
         char16_t name[256];
         PA_GetTableName(4, name);
       },
       [](HostCallBlock& b) { b.table = 4, b.param4 = 911; }},
      {"PA_IsTableVisible", -11, Rule::HostError, [] { PA_IsTableVisible(4); },
       [](HostCallBlock& b) { b.table = 4, b.param4 = 911; }},
      {"PA_GetFieldName", -12, Rule::HostError,
       [] {
         char16_t name[256];
         PA_GetFieldName(4, 2, name);
       },
       [](HostCallBlock& b) { b.table = 4, b.field = 2, b.param4 = 911; }},
      {"PA_GetFieldProperties", -12, Rule::HostError,
       [] { PA_GetFieldProperties(4, 2, nullptr, nullptr, nullptr, nullptr); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2, b.param1 = -1, b.param4 = 911; }},
      {"PA_GetTableAndFieldNumbers", -50, Rule::HostError,
       [] { PA_GetTableAndFieldNumbers(kName, nullptr, nullptr); },
       [](HostCallBlock& b) { SetText(b.text1, kName), b.param4 = 911; }},
      {"PA_GetFieldRelation", -131, Rule::HostError,
       [] { PA_GetFieldRelation(4, 2, nullptr, nullptr); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2; }},
      {"PA_GetFieldList", -131, Rule::HostError,
       [] {
         char16_t name[256];
         PA_GetFieldList(4, 2, name);
       },
       [](HostCallBlock& b) { b.table = 4, b.field = 2; }},
      {"PA_TableAndFieldPopup", -49, Rule::HostError,
       [] { PA_TableAndFieldPopup(-3, 8, nullptr, nullptr); },
       [](HostCallBlock& b) { b.param1 = -3, b.param2 = 8, b.param4 = 911; }},
      {"PA_FieldPopup", -48, Rule::HostError, [] { PA_FieldPopup(-3, 8, 6, nullptr); },
       [](HostCallBlock& b) { b.table = 6, b.param1 = -3, b.param2 = 8, b.param4 = 911; }},
      // Field values: table and field, the value field, no structure mode.
      {"PA_GetStringField", -17, Rule::HostError, [] { PA_GetStringField(4, 2); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2; }},
      {"PA_GetBlobHandleField", -17, Rule::HostError, [] { PA_GetBlobHandleField(4, 2); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2; }},
      {"PA_GetPictureField", -17, Rule::HostError, [] { PA_GetPictureField(4, 2); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2; }},
      {"PA_GetRealField", -17, Rule::HostError, [] { PA_GetRealField(4, 2); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2; }},
      {"PA_GetLongintField", -17, Rule::HostError, [] { PA_GetLongintField(4, 2); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2; }},
      {"PA_GetTimeField", -17, Rule::HostError, [] { PA_GetTimeField(4, 2); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2; }},
      {"PA_GetIntegerField", -17, Rule::HostError, [] { PA_GetIntegerField(4, 2); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2; }},
      {"PA_GetDateField", -17, Rule::HostError,
       [] { PA_GetDateField(4, 2, nullptr, nullptr, nullptr); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2; }},
      {"PA_GetBooleanField", -17, Rule::HostError, [] { PA_GetBooleanField(4, 2); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2; }},
      {"PA_SetStringField", -18, Rule::HostError, [] { PA_SetStringField(4, 2, &gDefinition); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2, b.unistring = gDefinition; }},
      {"PA_SetBlobHandleField", -18, Rule::HostError,
       [] { PA_SetBlobHandleField(4, 2, reinterpret_cast<HostHandle>(0x1000)); },
       [](HostCallBlock& b) {
         // A blob is the one field value here that also needs fieldFlag set to -1 beside its
         // handle.
         b.table = 4, b.field = 2, b.fieldFlag = -1;
         b.fieldHandle = reinterpret_cast<void*>(0x1000);
       }},
      {"PA_SetPictureField", -18, Rule::HostError,
       [] { PA_SetPictureField(4, 2, reinterpret_cast<HostPicture>(0x2000)); },
       [](HostCallBlock& b) {
         // The number only has to arrive unchanged in the picture member; there is no real picture
         // behind it.
         b.table = 4, b.field = 2, b.picture = reinterpret_cast<HostPicture>(0x2000);
       }},
      {"PA_SetRealField", -18, Rule::HostError, [] { PA_SetRealField(4, 2, -2.5); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2, b.real = -2.5; }},
      {"PA_SetLongintField", -18, Rule::HostError, [] { PA_SetLongintField(4, 2, -70000); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2, b.longValue = -70000; }},
      {"PA_SetTimeField", -18, Rule::HostError, [] { PA_SetTimeField(4, 2, 3600); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2, b.longValue = 3600; }},
      {"PA_SetIntegerField", -18, Rule::HostError, [] { PA_SetIntegerField(4, 2, -3); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2, b.shortValue = -3; }},
      {"PA_SetDateField", -18, Rule::HostError, [] { PA_SetDateField(4, 2, 31, 12, 2024); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2, b.day = 31, b.month = 12, b.year = 2024; }},
      {"PA_SetBooleanField(1)", -18, Rule::HostError, [] { PA_SetBooleanField(4, 2, 1); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2, b.shortValue = 1; }},
      {"PA_SetBooleanField(0xFF)", -18, Rule::HostError, [] { PA_SetBooleanField(4, 2, 0xFF); },
       [](HostCallBlock& b) { b.table = 4, b.field = 2, b.shortValue = -1; }},
  });
}

TEST(FieldsWire, NamesAreCutTo255UnitsGoingOutAndEmptiedOnAnError) {
  FakeHost host;
  std::u16string longName(300, u'n');
  PA_GetTableAndFieldNumbers(longName.c_str(), nullptr, nullptr);
  const HostCallBlock sent = host.last().sent;
  // Building the string from text1 stops at a zero, so this checks the terminator as well as the
  // cut from 300 units to 255.
  EXPECT_EQ(std::u16string(sent.text1), std::u16string(255, u'n'));

  for (int16_t error : {int16_t(0), int16_t(-1)}) {
    // Writes the name in both rounds, so an empty result after error -1 is the wrapper's doing.
    // The error is captured by value because the handler stays installed after the loop variable
    // is gone.
    host.handler = [error](int32_t, HostCallBlock& b) {
      SetText(b.text1, u"Customers");
      b.error = error;
    };
    // Old content in the buffer tells an emptied name from one that was never written.
    char16_t name[256] = u"stale";
    PA_GetTableName(1, name);
    EXPECT_EQ(std::u16string(name), error == 0 ? u"Customers" : u"") << error;
    char16_t field[256] = u"stale";
    PA_GetFieldName(1, 1, field);
    EXPECT_EQ(std::u16string(field), error == 0 ? u"Customers" : u"") << error;
    char16_t list[256] = u"stale";
    PA_GetFieldList(1, 1, list);
    EXPECT_EQ(std::u16string(list), error == 0 ? u"Customers" : u"") << error;
  }
  // The handler of the last round, which reports error -1, is still in place, so the null buffer
  // is tried on the path that would empty it.
  PA_GetTableName(1, nullptr);  // nothing written, no crash
}

TEST(FieldsWire, PropertiesRelationsAndPopupsReadTheirFields) {
  FakeHost host;
  // Most answers carry extra high bits, so each output shows how far its wrapper narrows the
  // 64-bit parameter.
  host.handler = [](int32_t selector, HostCallBlock& b) {
    switch (selector) {
      case -12:
        // The type keeps the low 32 bits, 2; the length keeps the low 16 bits, 0x14 or 20; the
        // indexed flag keeps the low byte, 1.
        b.param1 = 0x100000002, b.param2 = 0x10014, b.param3 = 0x101;
        break;  // param4 (the mode sent) left as it was
      case -131:
        // 0x10003 cut to 16 bits gives table 3, and -5 keeps its sign as the field number.
        b.param1 = 0x10003, b.param2 = -5;
        break;
      case -49:
      case -48:
      case -50:
        b.table = 7, b.field = 8;
        break;
      case -9:
      case -10:
        // Both counts take the low 16 bits: 0x10021 becomes 0x21.
        b.param1 = 0x10021;
        break;
      case -11:
        // Low byte 0 with a higher bit set: the table must be reported as not visible.
        b.param1 = 0x200;
        break;
    }
  };
  // param4 goes out with the mode and comes back with the attributes. The handler leaves it alone,
  // so attributes is expected to be the 911 that was sent.
  sVirtualStructureMode = 911;
  int32_t type = 0;
  int16_t length = 0;
  uint8_t indexed = 0;
  int32_t attributes = 0;
  PA_GetFieldProperties(1, 2, &type, &length, &indexed, &attributes);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(length, 20);
  EXPECT_EQ(indexed, 1);
  EXPECT_EQ(attributes, 911);
  // The mode is module state and would otherwise go out with the structure calls below.
  sVirtualStructureMode = 0;
  int16_t a = 0, c = 0;
  PA_GetFieldRelation(1, 2, &a, &c);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(c, -5);
  PA_TableAndFieldPopup(0, 0, &a, &c);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(c, 8);
  // c already holds 8 from the popup before, so it is cleared to prove that PA_FieldPopup writes
  // it. The table is an input of that call, and only the field comes back.
  c = 0;
  PA_FieldPopup(0, 0, 1, &c);
  EXPECT_EQ(c, 8);
  a = c = 0;
  PA_GetTableAndFieldNumbers(u"[T]F", &a, &c);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(c, 8);
  EXPECT_EQ(PA_CountTables(), 0x21);
  EXPECT_EQ(PA_CountFields(1), 0x21);
  EXPECT_FALSE(PA_IsTableVisible(1));  // only the low byte counts
}

TEST(FieldsWire, ValueReadsTakeTheirOwnFields) {
  FakeHost host;
  char16_t units[] = u"xyz";
  // Fills the members for all types at once, so a getter that reads the wrong one returns a value
  // belonging to another type.
  host.handler = [&](int32_t, HostCallBlock& b) {
    b.unistring = PA_Unistring{3, units, 1, 2};
    b.real = 1.5, b.longValue = -12, b.shortValue = 0x0100;  // boolean reads the low byte only
    b.day = 31, b.month = 12, b.year = 2024;
    b.picture = reinterpret_cast<HostPicture>(0x99);
    b.fieldHandle = reinterpret_cast<void*>(0x98);
  };
  EXPECT_EQ(Val(PA_GetStringField(1, 1).text), units);
  EXPECT_EQ(PA_GetRealField(1, 1), 1.5);
  EXPECT_EQ(PA_GetLongintField(1, 1), -12);
  // Times share longValue with longints, hence the same -12.
  EXPECT_EQ(PA_GetTimeField(1, 1), -12);
  // The same short that reads as false for a boolean is 256 for an integer, which uses all 16
  // bits.
  EXPECT_EQ(PA_GetIntegerField(1, 1), 0x0100);
  EXPECT_FALSE(PA_GetBooleanField(1, 1));
  int16_t d = 0, m = 0, y = 0;
  PA_GetDateField(1, 1, &d, &m, &y);
  EXPECT_EQ(d, 31);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(PA_GetPictureField(1, 1), reinterpret_cast<HostPicture>(0x99));
  EXPECT_EQ(PA_GetBlobHandleField(1, 1), reinterpret_cast<HostHandle>(0x98));

  // Reports an error but leaves non-null references in the block. The getters have to return null
  // then, so that a caller never takes up a reference from a failed read.
  host.handler = [](int32_t, HostCallBlock& b) {
    b.error = -9;
    b.picture = reinterpret_cast<HostPicture>(0x99);
    b.fieldHandle = reinterpret_cast<void*>(0x98);
  };
  EXPECT_EQ(PA_GetPictureField(1, 1), nullptr);
  EXPECT_EQ(PA_GetBlobHandleField(1, 1), nullptr);
  // The blob getter reports a failed read as size 0, and the host's error stays in sErrorCode for
  // the check that follows.
  EXPECT_EQ(PA_GetBlobField(1, 1, nullptr, 0), 0);
  EXPECT_EQ(sErrorCode, -9);
}

TEST(FieldsWire, UnifyAndFieldTypeKinds) {
  // Pairs of field type and the variable kind expected for it. Several types can share a kind: 0
  // and 2 both give 33, and 25 gives 9 just as 9 does. Types with no mapping of their own, such as
  // 7, and numbers outside the range, -1 and 36, give 5.
  const struct { int32_t type, kind; } types[] = {
      {0, 33}, {2, 33}, {1, 1}, {3, 10}, {4, 4}, {6, 6}, {8, 8}, {9, 9}, {11, 11},
      {25, 9}, {30, 30}, {35, 1}, {5, 5}, {7, 5}, {-1, 5}, {36, 5},
  };
  for (const auto& t : types) EXPECT_EQ(FieldTypeToVarKind(t.type), t.kind) << t.type;
}

TEST(FieldsWire, PointerPropertiesOfAFieldAskTheFieldsProperties) {
  FakeHost host;
  // Answers as for a field of type 0 and length 20; the type then goes through the
  // field-to-variable mapping and comes out as kind 33.
  host.handler = [](int32_t, HostCallBlock& b) { b.param1 = 0, b.param2 = 20; };
  PA_PointerBlock pointer{};
  // Kind 2 marks a pointer to a field, so the target is read as a table and field number.
  pointer.pointerKind = 2;
  pointer.target.tableField.table = 3;
  pointer.target.tableField.field = 4;
  // third starts at -77 because a field has no third property: the call must leave that output
  // untouched.
  int32_t kind = 0, second = 0, third = -77;
  PA_GetPointerValueProperties(&pointer, &kind, &second, &third);
  ASSERT_EQ(host.calls.size(), 1u);
  // A field pointer is answered through the field properties request, with the same param1 = -1,
  // and not through the -662 request used for variables.
  EXPECT_EQ(host.last().selector, -12);
  EXPECT_EQ(Val(host.last().sent.table), 3);
  EXPECT_EQ(Val(host.last().sent.field), 4);
  EXPECT_EQ(Val(host.last().sent.param1), -1);
  EXPECT_EQ(kind, 33);
  EXPECT_EQ(second, 20);
  EXPECT_EQ(third, -77);
}

TEST(FieldsWire, PointerPropertiesOfAVariableAskTheHost) {
  FakeHost host;
  host.handler = [](int32_t, HostCallBlock& b) {
    b.param1 = 0x70018;  // low 16 bits 24: an older text kind
    // The second property keeps the low 32 bits, so 0x100000005 reads as 5; the third keeps its
    // sign.
    b.param2 = 0x100000005, b.param3 = -6;
  };
  PA_PointerBlock pointer{};
  // Kind 1 marks a variable, whose properties only the host can tell, so the address of the
  // pointer block is sent to it.
  pointer.pointerKind = 1;
  int32_t kind = 0, second = 0, third = 0;
  PA_GetPointerValueProperties(&pointer, &kind, &second, &third);
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.last().selector, -662);
  EXPECT_EQ(Val(host.last().sent.param1), tkpa::PointerParam(&pointer));
  // Kind 24 is unified with the current text kind, so callers have one text kind to handle, 33.
  EXPECT_EQ(kind, 33);
  EXPECT_EQ(second, 5);
  EXPECT_EQ(third, -6);
  EXPECT_EQ(PA_GetPointerValueKind(&pointer), 33);

  host.calls.clear();
  // A leftover error shows that a null pointer still resets sErrorCode to 0. The answer is then
  // kind 5, given without calling the host.
  sErrorCode = 4;
  EXPECT_EQ(PA_GetPointerValueKind(nullptr), 5);
  EXPECT_EQ(sErrorCode, 0);
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
