// Routines 24, 25 and 44: table and field information, and table creation.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "HostSelectors.h"
#include "LegacySelectors.h"
#include "VendrixFixture.h"

namespace {

using hostsim::LegacyRoutineCall;

class StructureTest : public VendrixTest {
 protected:
  void SetUp() override {
    VendrixTest::SetUp();
    model_.tables.push_back({"invoices", 11, 12, {{"Total", 1, 0, 0x41, 2, 3, "Amounts"}}, "", ""});
  }
  struct Fields {
    int namesKind = 18, typesKind = 15, lengthsKind = 16;
    std::vector<std::string> names{"Name", "Count"};
    std::vector<int32_t> types{0, 9};
    std::vector<int32_t> lengths{20, 0};
  };
  int32_t Create(const std::string& name, const Fields& f, const std::string& extra1 = "x1",
                 const std::string& extra2 = "x2") {
    LegacyRoutineCall call(host_);
    call.AddString(name);
    if (f.namesKind == 18) call.AddTextArray(f.names);
    else if (f.namesKind == 21) call.AddStringArray(f.names, 32);
    else call.AddLongintArray(std::vector<int32_t>(f.names.size(), 1));
    auto numbers = [&call](int kind, const std::vector<int32_t>& values) {
      if (kind == 15) call.AddIntegerArray(std::vector<int16_t>(values.begin(), values.end()));
      else call.AddLongintArray(values);
    };
    numbers(f.typesKind, f.types);
    numbers(f.lengthsKind, f.lengths);
    call.AddString(extra1);
    call.AddString(extra2);
    call.Run(*module_, 44);
    return call.ResultLong();
  }
};

TEST_F(StructureTest, TableInformation) {
  const struct {
    int16_t table;
    int32_t status;
    int16_t first, second;
  } cases[] = {{1, 0, 11, 12}, {9, -50, 0, 0}};
  for (const auto& c : cases) {
    LegacyRoutineCall call(host_);
    call.AddShort(c.table);
    call.AddShort(-7);
    call.AddShort(-7);
    call.Run(*module_, 24);
    EXPECT_EQ(call.ResultLong(), c.status);
    EXPECT_EQ(call.ShortAt(2), c.first);
    EXPECT_EQ(call.ShortAt(3), c.second);
  }
}

TEST_F(StructureTest, FieldInformation) {
  LegacyRoutineCall call(host_);
  call.AddShort(1);
  call.AddShort(1);
  call.AddShort(0);
  call.AddShort(0);
  call.AddLong(0);
  call.AddString("");
  call.Run(*module_, 25);
  EXPECT_EQ(call.ResultLong(), 0);
  EXPECT_EQ(call.ShortAt(3), 2);
  EXPECT_EQ(call.ShortAt(4), 3);
  EXPECT_EQ(call.LongAt(5), 0x41);
  EXPECT_EQ(call.StringAt(6), "Amounts");
}

// The list name crosses to the host twice (-424): converted from the host's string, then written
// into parameter 6. A conversion the host refuses or leaves unanswered gives no name: the routine
// answers an error, never 0 with an empty name or the caller's old one.
TEST_F(StructureTest, AListNameTheHostDidNotConvertIsAnsweredAsAnError) {
  const struct {
    int nth;
    bool answered;
  } cases[] = {{1, true}, {1, false}, {2, true}};
  for (const auto& c : cases) {
    if (c.answered)
      host_.faults().ErrorOn(-424, c.nth, -108);
    else
      host_.faults().NoAnswerOn(-424, c.nth);
    LegacyRoutineCall call(host_);
    call.AddShort(1);
    call.AddShort(1);
    call.AddShort(0);
    call.AddShort(0);
    call.AddLong(0);
    call.AddString("old");
    call.Run(*module_, 25);
    host_.faults().Clear();
    EXPECT_NE(call.ResultLong(), 0) << c.nth << c.answered;
    EXPECT_EQ(call.ShortAt(3), 2);
  }
}

// Routine 25 asks three things of the host. A request the host refused leaves its outs with
// nothing the host said: the routine answers that request's error, never 0, even when the
// requests after it were answered.
TEST_F(StructureTest, AFieldRequestTheHostRefusedIsAnsweredAsAnError) {
  const struct {
    const char* what;
    int16_t selector;
    int nth;
    int16_t relatedTable;
    int32_t attributes;
    const char* listName;
  } cases[] = {
      {"the relation", -131, 1, 0, 0x41, "Amounts"},
      {"the attributes", -12, 1, 2, 0, "Amounts"},
      {"the list name", -131, 2, 2, 0x41, ""},
  };
  for (const auto& c : cases) {
    host_.faults().ErrorOn(c.selector, c.nth, -108);
    LegacyRoutineCall call(host_);
    call.AddShort(1);
    call.AddShort(1);
    call.AddShort(-7);
    call.AddShort(-7);
    call.AddLong(-7);
    call.AddString("old");
    call.Run(*module_, 25);
    host_.faults().Clear();
    EXPECT_EQ(call.ResultLong(), -108) << c.what;
    EXPECT_EQ(call.ShortAt(3), c.relatedTable) << c.what;
    EXPECT_EQ(call.LongAt(5), c.attributes) << c.what;
    EXPECT_EQ(call.StringAt(6), c.listName) << c.what;
  }
}

TEST_F(StructureTest, CreationStatuses) {
  Fields good;
  Fields namesAsLongints = good;
  namesAsLongints.namesKind = 16;
  Fields namesAsLongintsShort = namesAsLongints;
  namesAsLongintsShort.types = {0};
  namesAsLongintsShort.lengths = {20};
  Fields threeNamesTwoTypes = good;
  threeNamesTwoTypes.names.push_back("Third");
  Fields alphaTooShort = good;
  alphaTooShort.lengths = {1, 0};
  Fields alphaTooLong = good;
  alphaTooLong.lengths = {81, 0};
  Fields alphaBounds = good;
  alphaBounds.names = {"A", "B"};
  alphaBounds.types = {0, 0};
  alphaBounds.lengths = {2, 80};
  Fields type5 = good;
  type5.types = {5, 9};
  Fields type30 = good;
  type30.types = {30, 9};
  type30.lengths = {0, 0};
  Fields mixedKinds = good;
  mixedKinds.namesKind = 21;
  const struct {
    const char* what;
    std::string name;
    Fields fields;
    int32_t status;
  } cases[] = {
      {"empty name", "", good, -1},
      {"lower-case name exists only", "Invoices", good, 2},
      {"exact name exists", "invoices", good, -2},
      {"names in a longint array", "T3", namesAsLongints, -3},
      {"kind and count both wrong", "T4", namesAsLongintsShort, -4},
      {"three names, two types", "T5", threeNamesTwoTypes, -4},
      {"alpha length 1", "T6", alphaTooShort, -5},
      {"alpha length 81", "T7", alphaTooLong, -5},
      {"type 5", "T8", type5, -5},
      {"alpha lengths 2 and 80", "T9", alphaBounds, 3},
      {"type 30 length 0", "T10", type30, 4},
      {"strings, integers, longints", "T11", mixedKinds, 5},
  };
  for (const auto& c : cases) {
    const size_t requestsBefore = host_.journal().Count(-167);
    EXPECT_EQ(Create(c.name, c.fields), c.status) << c.what;
    EXPECT_EQ(host_.journal().Count(-167), requestsBefore + (c.status > 0 ? 1 : 0)) << c.what;
  }
  const hostsim::LegacyTable& made = model_.tables.at(1);
  EXPECT_EQ(made.name, "Invoices");
  ASSERT_EQ(made.fields.size(), 2u);
  EXPECT_EQ(made.fields[0].name, "Name");
  EXPECT_EQ(made.fields[0].type, 0);
  EXPECT_EQ(made.fields[0].length, 20);
  EXPECT_EQ(made.fields[0].attributes, 0x0C00);
  EXPECT_EQ(made.fields[1].type, 9);
  EXPECT_EQ(made.extra1, "x1");
  EXPECT_EQ(made.extra2, "x2");
}

TEST_F(StructureTest, LongNamesAndTextsAreCutToTheirFields) {
  Fields f;
  f.names = {std::string(40, 'n'), std::string(2000, 'm')};
  EXPECT_EQ(Create(std::string(40, 't'), f, std::string(200, 'a'), std::string(200, 'b')), 2);
  const hostsim::LegacyTable& made = model_.tables.at(1);
  EXPECT_EQ(made.name, std::string(31, 't'));
  EXPECT_EQ(made.fields[0].name, std::string(31, 'n'));
  EXPECT_EQ(made.fields[1].name, std::string(31, 'm'));
  EXPECT_EQ(made.extra1, std::string(81, 'a'));
  EXPECT_EQ(made.extra2, std::string(81, 'b'));
}

TEST_F(StructureTest, HostRefusalsAnswerTheirStatus) {
  model_.refuseCreation = true;
  EXPECT_EQ(Create("Refused", Fields{}), -7);
  model_.refuseCreation = false;
  host_.faults().ErrorOn(-50, 1, -50);
  EXPECT_EQ(Create("Lost", Fields{}), -8);
  // A lookup left unanswered names no table: 0 is no table's number, the table made was not found.
  host_.faults().NoAnswerOn(-50, 1);
  EXPECT_EQ(Create("Unfound", Fields{}), -8);
  host_.faults().Clear();
  EXPECT_EQ(model_.tables.back().name, "Unfound");
}

// The host's strings and texts carry their length; a 0 byte among a name's characters would cut
// the name that reaches the host to the part before it, another table's or field's name. Such a
// name makes no table; a 0 byte past the 31 characters kept is cut off with them.
TEST_F(StructureTest, ANameHoldingAZeroByteMakesNoTableOfAnotherName) {
  const std::string zeroIn("Fi\0eld", 6);
  const std::string zeroPast = std::string(31, 'z') + std::string("\0x", 2);
  const struct {
    const char* what;
    std::string table;
    std::vector<std::string> fields;
    int namesKind;
    int32_t status;
  } cases[] = {
      {"table name", std::string("Ab\0cd", 5), {"Name", "Count"}, 18, -7},
      {"table name, only the 0", std::string("\0", 1), {"Name", "Count"}, 18, -7},
      {"field name in a text", "TextField", {"Name", zeroIn}, 18, -6},
      {"field name in a string", "StringField", {zeroIn, "Count"}, 21, -6},
      {"table name, past its length", zeroPast, {"Name", "Count"}, 18, 2},
      {"field name, past its length", "PastField", {"Name", zeroPast}, 18, 3},
  };
  for (const auto& c : cases) {
    Fields f;
    f.names = c.fields;
    f.namesKind = c.namesKind;
    const size_t tables = model_.tables.size();
    EXPECT_EQ(Create(c.table, f), c.status) << c.what;
    EXPECT_EQ(model_.tables.size(), tables + (c.status > 0 ? 1 : 0)) << c.what;
    if (c.status > 0) {
      const hostsim::LegacyTable& made = model_.tables.back();
      EXPECT_EQ(made.name, c.table.substr(0, 31)) << c.what;
      EXPECT_EQ(made.fields.at(1).name, c.fields[1].substr(0, 31)) << c.what;
    }
  }
}

// A "[name]" reference ends at the name's first ']': a table whose name holds one is made, and
// its own number is answered, not -8 (which would send the caller to create it again, and get -2).
TEST_F(StructureTest, NamesHoldingABracketAnswerTheNewTable) {
  const char* names[] = {"Inv]oices", "Totals]", "]", "[Archive]", "invoices]Total"};
  for (const char* name : names) {
    const int32_t number = Create(name, Fields{});
    ASSERT_GT(number, 0) << name;
    EXPECT_EQ(model_.tables.at(static_cast<size_t>(number) - 1).name, name);
    EXPECT_EQ(Create(name, Fields{}), -2) << name;
  }
  EXPECT_EQ(model_.tables.size(), 1u + std::size(names));
}

// The second extra text goes to the host in a handle of its own: when that handle cannot be made,
// no table is created without the text (nor is a length sent with no handle to read it from).
TEST_F(StructureTest, ASecondExtraTextThatCannotBeHandedOverCreatesNothing) {
  host_.faults().FailMemoryOn(4);  // the list, its two growths, then the text's handle
  EXPECT_EQ(Create("Notes", Fields{}), -7);
  host_.faults().Clear();
  EXPECT_EQ(host_.journal().Count(-167), 0u);
  EXPECT_EQ(model_.tables.size(), 1u);
  EXPECT_EQ(Create("Notes", Fields{}), 2);
  EXPECT_EQ(model_.tables.at(1).extra2, "x2");
}

// A lock the host leaves unanswered gives no place to write: a field's entry or the second extra
// text would be left unwritten, and a table would be made without the field or with a text
// nobody wrote. Nothing is created and the routine answers its failure.
TEST_F(StructureTest, AFieldOrTextThatCannotBeWrittenCreatesNothing) {
  const struct {
    const char* what;
    int lock;  // which lock of the routine goes unanswered (the first is the new list's)
    int32_t status;
  } cases[] = {
      {"the second field's entry", 3, -6},
      {"the second extra text", 4, -7},
  };
  for (const auto& c : cases) {
    LeaveLockUnanswered(c.lock);
    EXPECT_EQ(Create("Locked", Fields{}), c.status) << c.what;
    host_.handlers().RemoveOverride(-434, hostsim::Interface::Legacy);
    EXPECT_EQ(host_.journal().Count(-167), 0u) << c.what;
    EXPECT_EQ(model_.tables.size(), 1u) << c.what;
  }
  EXPECT_EQ(Create("Locked", Fields{}), 2);
}

// A resize of the field list the host leaves unanswered reports no error but leaves the list as
// small as it was: the field's entry is not written past its end, and no table is made without
// the field.
TEST_F(StructureTest, AFieldListTheHostDidNotGrowCreatesNothing) {
  host_.handlers().Override(-434, [](hostsim::CallContext& call) {
    if (call.block.param1 == eHM_SetSize) return;  // no answer: the block comes back as sent
    (*call.host.handlers().Model(-434, call.block.param1, hostsim::Interface::Legacy))(call);
  }, hostsim::Interface::Legacy);
  EXPECT_EQ(Create("Unanswered", Fields{}), -6);
  host_.handlers().RemoveOverride(-434, hostsim::Interface::Legacy);
  EXPECT_EQ(host_.journal().Count(-167), 0u);
  EXPECT_EQ(model_.tables.size(), 1u);
  EXPECT_EQ(Create("Unanswered", Fields{}), 2);
}

// The host may hand over a new handle of another size than asked. One smaller than the field
// list's count or the second extra text is no place for them: nothing is written past its end,
// and no table is made from a list or text nobody wrote. One larger is place enough.
TEST_F(StructureTest, ANewHandleOfAnotherSizeThanAskedIsWrittenOnlyWithinIt) {
  const struct {
    const char* what;
    int made;       // which new handle of the routine is answered so (the first is the list's)
    int32_t delta;  // bytes more than asked
    int32_t status;
  } cases[] = {
      {"the field list, empty", 1, -2, -6},
      {"the field list, one byte", 1, -1, -6},
      {"the second extra text, one byte short", 2, -1, -7},
      {"the field list, larger", 1, 8, 2},
      {"the second extra text, larger", 2, 8, 3},
  };
  for (const auto& c : cases) {
    auto made = std::make_shared<int>(0);
    host_.handlers().Override(-434, [made, c](hostsim::CallContext& call) {
      if (call.block.param1 == eHM_New && ++*made == c.made) call.block.param2 += c.delta;
      (*call.host.handlers().Model(-434, call.block.param1, hostsim::Interface::Legacy))(call);
    }, hostsim::Interface::Legacy);
    const size_t tables = model_.tables.size();
    const size_t requests = host_.journal().Count(-167);
    EXPECT_EQ(Create(std::string("Sized") + std::to_string(c.made) + std::to_string(c.delta),
                     Fields{}),
              c.status)
        << c.what;
    host_.handlers().RemoveOverride(-434, hostsim::Interface::Legacy);
    if (c.status < 0) {
      EXPECT_EQ(host_.journal().Count(-167), requests) << c.what;
      EXPECT_EQ(model_.tables.size(), tables) << c.what;
    } else {
      EXPECT_EQ(model_.tables.back().fields.size(), 2u) << c.what;
      EXPECT_EQ(model_.tables.back().extra2, "x2") << c.what;
    }
  }
}

// Every string of routine 44 (names held in a string array or in texts) crosses to the host
// through a transfer (-424). A transfer the host refuses, or leaves unanswered, gives no text: the
// routine then makes no table, or makes it with the name, fields and extra texts it was given,
// never with an empty or partial one; and it answers a table's number only for the table it made
// (or -8 when it made the table but could not look its number up).
TEST_F(StructureTest, ATextTransferRefusedOrUnansweredMakesNoTableOfOtherTexts) {
  for (const int namesKind : {21, 18}) {
    SCOPED_TRACE(testing::Message() << "names of kind " << namesKind);
    Fields names;
    names.namesKind = namesKind;
    const size_t transfers = [this, &names] {
      const size_t before = host_.journal().Count(-424);
      EXPECT_EQ(Create("Counted", names), 2);
      model_.tables.pop_back();
      return host_.journal().Count(-424) - before;
    }();
    ASSERT_GT(transfers, 4u);
    for (const hostsim::FaultPlan::Kind kind :
         {hostsim::FaultPlan::Kind::Error, hostsim::FaultPlan::Kind::NoAnswer}) {
      for (size_t nth = 1; nth <= transfers; ++nth) {
        SCOPED_TRACE(testing::Message() << (kind == hostsim::FaultPlan::Kind::Error ? "refused "
                                                                                      : "unanswered ")
                                        << nth);
        if (kind == hostsim::FaultPlan::Kind::Error)
          host_.faults().ErrorOn(-424, static_cast<int>(nth), -108);
        else
          host_.faults().NoAnswerOn(-424, static_cast<int>(nth));
        const size_t tables = model_.tables.size();
        const int32_t status = Create("Faulted", names);
        host_.faults().Clear();
        // -8: the table was made but its number could not be looked up.
        if (status > 0 || status == -8) {
          ASSERT_EQ(model_.tables.size(), tables + 1);
          const hostsim::LegacyTable& made = model_.tables.back();
          if (status > 0) {
            EXPECT_EQ(status, static_cast<int32_t>(model_.tables.size()));
          }
          EXPECT_EQ(made.name, "Faulted");
          ASSERT_EQ(made.fields.size(), 2u);
          EXPECT_EQ(made.fields[0].name, "Name");
          EXPECT_EQ(made.fields[1].name, "Count");
          EXPECT_EQ(made.extra1, "x1");
          EXPECT_EQ(made.extra2, "x2");
          model_.tables.pop_back();
        } else {
          EXPECT_EQ(model_.tables.size(), tables) << status;
        }
      }
    }
  }
}

// Routine 44 compares the name with every table's before it creates the table. A count of the
// tables or a table's name the host refuses, or a name whose conversion it leaves unanswered, is
// not taken for another name: no second "invoices" is made (whose number would then be looked up
// as the first one's).
TEST_F(StructureTest, ATableNameThatCannotBeReadMakesNoSecondTableOfIt) {
  const struct {
    const char* what;
    int16_t selector;
    int nth;  // which call of the selector in the routine
    bool answered;
  } cases[] = {
      {"the count of tables refused", -9, 1, true},
      {"the count of tables unanswered", -9, 1, false},
      {"the table's name refused", -11, 1, true},
      {"its conversion refused", -424, 2, true},
      {"its conversion unanswered", -424, 2, false},
  };
  for (const auto& c : cases) {
    if (c.answered)
      host_.faults().ErrorOn(c.selector, c.nth, -108);
    else
      host_.faults().NoAnswerOn(c.selector, c.nth);
    EXPECT_LT(Create("invoices", Fields{}), 0) << c.what;
    host_.faults().Clear();
    EXPECT_EQ(model_.tables.size(), 1u) << c.what;
  }
  EXPECT_EQ(Create("invoices", Fields{}), -2);
}

// Host code run while a field name is counted may store another text in that element of the
// names array (routine 48 answering into it), which frees the text counted. The name is read from
// the text the element then holds, never from the freed one, nor past a buffer sized for it.
TEST_F(StructureTest, AFieldNameReplacedWhileItIsCountedIsTakenAsItIsThen) {
  const struct {
    const char* what;
    std::string after;
    std::string kept;  // the field's name in the table made
  } cases[] = {
      {"longer", "A much longer name than before", "A much longer name than before"},
      {"past the name's length", std::string(300, 'w'), std::string(31, 'w')},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    const std::string name = std::string("Replaced") + std::to_string(model_.tables.size());
    LegacyRoutineCall call(host_);
    call.AddString(name);
    const int names = call.AddTextArray({"Nm", "Count"});
    call.AddIntegerArray({0, 9});
    call.AddLongintArray({20, 0});
    call.AddString("x1");
    call.AddString("x2");
    PA_VarBlock record;
    std::memcpy(&record, call.parameters()[names - 1], sizeof record);
    char* first = *record.value.array.elements + 10;  // element 1 of 10-byte text records
    // Text transfers: the name parameter, each table's name, then the first field's name counted.
    ReplaceTextAfterTransfer(2 + static_cast<int>(model_.tables.size()), first, c.after);
    call.Run(*module_, 44);
    host_.handlers().RemoveOverride(-424, hostsim::Interface::Legacy);
    // The text the host stored in the element is the host's own, released with its array.
    HostHandle stored = nullptr;
    std::memcpy(&stored, first + 2, sizeof stored);
    host_.handles().HandOver(stored);
    host_.handles().Dispose(stored, hostsim::kHostOwner);
    const int32_t number = call.ResultLong();
    ASSERT_GT(number, 0) << c.what;
    const hostsim::LegacyTable& made = model_.tables.at(static_cast<size_t>(number) - 1);
    ASSERT_EQ(made.fields.size(), 2u) << c.what;
    EXPECT_EQ(made.fields[0].name, c.kept) << c.what;
    EXPECT_EQ(made.fields[1].name, "Count") << c.what;
  }
}

// Host code run during any host call of routine 44 may run routine 44 again. A table of the name
// being made is not there yet: the host must not end up with two tables of that name, and each
// call answers the number of the table it made, or -2.
TEST_F(StructureTest, ACreationRunDuringACreationOfTheSameNameMakesOneTable) {
  const struct {
    const char* when;
    int16_t selector;
    int64_t operation;  // the host call's param1, or any when negative
    int nth;            // which such call of the outer routine
  } cases[] = {
      {"the name's conversion", -424, eLT_MacToAnsi, 1},
      {"the name check", -11, -1, 1},
      {"a field name's conversion", -424, eLT_AnsiToMac, 1},
      {"the field list's growth", -434, eHM_SetSize, 2},
      {"the second extra text's conversion", -424, eLT_AnsiToMac, 3},
      {"the creation request", -167, -1, 1},
      {"the lookup", -50, -1, 1},
  };
  for (const bool sameName : {true, false}) {
    for (const auto& c : cases) {
      const std::string what = std::string(c.when) + (sameName ? ", same name" : ", other name");
      const std::string name = "Same" + std::to_string(model_.tables.size());
      Fields inner;
      inner.names = {"Inner"};
      inner.types = {9};
      inner.lengths = {0};
      auto seen = std::make_shared<int>(0);
      auto innerStatus = std::make_shared<int32_t>(0);
      host_.handlers().Override(c.selector, [&, seen, innerStatus](hostsim::CallContext& call) {
        const int64_t asked = call.block.param1;
        if (const hostsim::Handler* model =
                call.host.handlers().Model(c.selector, asked, hostsim::Interface::Legacy))
          (*model)(call);
        if (c.operation >= 0 && asked != c.operation) return;
        if (++*seen != c.nth) return;
        *innerStatus = Create(sameName ? name : name + "b", inner);
      }, hostsim::Interface::Legacy);
      const int32_t outerStatus = Create(name, Fields{});
      host_.handlers().RemoveOverride(c.selector, hostsim::Interface::Legacy);
      ASSERT_GE(*seen, c.nth) << what;
      const auto fieldsOf = [this](int32_t number) {
        std::vector<std::string> names;
        for (const auto& f : model_.tables.at(static_cast<size_t>(number) - 1).fields)
          names.push_back(f.name);
        return names;
      };
      size_t named = 0;
      for (const auto& t : model_.tables) named += t.name == name ? 1 : 0;
      EXPECT_EQ(named, 1u) << what;
      if (sameName) {
        EXPECT_TRUE((outerStatus > 0) != (*innerStatus > 0)) << what;
        EXPECT_EQ(std::min(outerStatus, *innerStatus), -2) << what;
      } else {
        EXPECT_GT(*innerStatus, 0) << what;
        EXPECT_GT(outerStatus, 0) << what;
      }
      if (outerStatus > 0) {
        EXPECT_EQ(fieldsOf(outerStatus), Fields{}.names) << what;
      }
      if (*innerStatus > 0) {
        EXPECT_EQ(fieldsOf(*innerStatus), inner.names) << what;
      }
    }
  }
}

// A database without tables gets its first table, also when the host leaves the count of tables
// unanswered (which reads as none: there is no table 1 either).
TEST_F(StructureTest, TheFirstTableOfADatabaseIsMade) {
  model_.tables.clear();
  host_.faults().NoAnswerOn(-9, 1);
  EXPECT_EQ(Create("First", Fields{}), 1);
  host_.faults().Clear();
  EXPECT_EQ(Create("Second", Fields{}), 2);
  EXPECT_EQ(Create("First", Fields{}), -2);
  ASSERT_EQ(model_.tables.size(), 2u);
  EXPECT_EQ(model_.tables[0].name, "First");
}

TEST_F(StructureTest, TheListHoldsAtMost511Fields) {
  Fields f;
  f.names.clear();
  f.types.clear();
  f.lengths.clear();
  for (int i = 0; i < 512; ++i) {
    f.names.push_back("F" + std::to_string(i));
    f.types.push_back(9);
    f.lengths.push_back(0);
  }
  f.namesKind = 21;
  EXPECT_EQ(Create("Wide", f), -6);
  EXPECT_EQ(host_.journal().Count(-167), 0u);
}


// The host's array records are the caller's: one whose count claims more elements than its
// handle holds is read only within its handle. Each of the three arrays in turn holds 2 elements
// but claims the 40 that the other two hold.
TEST_F(StructureTest, AnArrayClaimingMoreElementsThanItsHandleHoldsIsReadOnlyWithinIt) {
  constexpr int kClaimed = 40;
  for (int namesKind : {18, 21}) {
    for (int shortOne = 2; shortOne <= 4; ++shortOne) {
      const auto held = [&](int parameter) { return parameter == shortOne ? 2 : kClaimed; };
      std::vector<std::string> names;
      for (int i = 0; i < held(2); ++i) names.push_back("F" + std::to_string(i));
      LegacyRoutineCall call(host_);
      call.AddString("Claimed" + std::to_string(namesKind) + "_" + std::to_string(shortOne));
      if (namesKind == 18) call.AddTextArray(names);
      else call.AddStringArray(names, 32);
      call.AddIntegerArray(std::vector<int16_t>(static_cast<size_t>(held(3)), 9));
      call.AddLongintArray(std::vector<int32_t>(static_cast<size_t>(held(4)), 0));
      call.AddString("x1");
      call.AddString("x2");
      static_cast<PA_VarBlock*>(call.parameters()[shortOne - 1])->value.array.count = kClaimed;
      call.Run(*module_, 44);
      EXPECT_LT(call.ResultLong(), 0) << namesKind << " " << shortOne;
    }
  }
  EXPECT_EQ(host_.journal().Count(-167), 0u);
}

// An array record whose count is negative holds no elements to make fields of, even when the three
// counts agree: no table is made (a table without fields was made and answered as a success).
TEST_F(StructureTest, ArraysClaimingANegativeCountMakeNoTable) {
  for (const int32_t count : {-1, -2, std::numeric_limits<int32_t>::min()}) {
    LegacyRoutineCall call(host_);
    call.AddString("Negative");
    const int names = call.AddTextArray({"Name"});
    const int types = call.AddIntegerArray({9});
    const int lengths = call.AddLongintArray({0});
    call.AddString("x1");
    call.AddString("x2");
    for (const int parameter : {names, types, lengths})
      static_cast<PA_VarBlock*>(call.parameters()[parameter - 1])->value.array.count = count;
    call.Run(*module_, 44);
    EXPECT_EQ(call.ResultLong(), -4) << count;
  }
  EXPECT_EQ(host_.journal().Count(-167), 0u);
  EXPECT_EQ(model_.tables.size(), 1u);
}

}  // namespace
