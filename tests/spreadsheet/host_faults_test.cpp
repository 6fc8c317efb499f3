// Tabrel under a host that refuses or leaves unanswered its one host call (the font name that
// routine 78 hands over with PA_SetUnistring), that runs Tabrel's routines during that call, and
// that passes text parameters whose records cannot be read.
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>

#include "HostSelectors.h"
#include "TabrelFixture.h"

namespace tabrel_test {
namespace {

class TabrelHostTest : public TabrelTest {
 protected:
  // From now on host code runs `run` once while the host answers the next PA_SetUnistring,
  // before or after the model's answer.
  void RunDuringSetUnistring(std::function<void()> run, bool before) {
    auto done = std::make_shared<bool>(false);
    host_.handlers().Override(eHS_SetUnistring, [run, before, done](hostsim::CallContext& call) {
      const bool now = !*done;
      *done = true;
      if (now && before) run();
      (*call.host.handlers().Model(eHS_SetUnistring, call.block.param1))(call);
      if (now && !before) run();
    });
  }

  // Runs a routine whose parameter `raw` (numbered from 1) is the given element as it is, the
  // others from `args` in order; answers the 32-bit result.
  int32_t RunWithRaw(int routine, const std::vector<Arg>& args, int raw, void* element) {
    hostsim::RoutineCall call(host_);
    auto next = args.begin();
    for (int index = 1; index <= static_cast<int>(args.size()) + 1; ++index) {
      if (index == raw) call.AddRaw(element);
      else if (auto* l = std::get_if<int32_t>(&*next++)) call.AddLong(*l);
      else call.AddText(std::get<std::u16string>(*std::prev(next)));
    }
    call.PresetSlot(kSlotPreset);
    module_->Call(routine, call);
    const int64_t slot = call.Slot();
    int32_t answer;
    std::memcpy(&answer, &slot, sizeof answer);
    return answer;
  }
};

// The host string keeps what it held when the host refuses the new text or leaves the call
// unanswered; the next call answers the name.
TEST_F(TabrelHostTest, FontNameTheHostRefusesLeavesItsString) {
  const int32_t book = NewBook();
  const int32_t font = Run(2, {book, std::u16string(u"Calibri")});
  enum class Fault { Refused, Unanswered, NoMemory };
  for (const Fault fault : {Fault::Refused, Fault::Unanswered, Fault::NoMemory}) {
    SCOPED_TRACE(static_cast<int>(fault));
    if (fault == Fault::Refused) host_.faults().ErrorOn(eHS_SetUnistring, 1, -108);
    else if (fault == Fault::Unanswered) host_.faults().NoAnswerOn(eHS_SetUnistring, 1);
    else host_.faults().FailMemoryOn(1);
    EXPECT_EQ(RunText(78, {font}), u"");
    host_.faults().Clear();
    EXPECT_EQ(RunText(78, {font}), u"Calibri");
  }
}

// Host code run while the host takes the font name may delete the font's workbook, forget or
// rename the font, save the workbook or shut the module down: routine 78 hands over the name it
// read before the call and touches nothing afterwards; the sanitizer build watches for a use of
// what the host code freed.
TEST_F(TabrelHostTest, HostCodeDuringTheFontNameCall) {
  struct Case {
    const char* what;
    int routine;
  };
  const Case kCases[] = {{"delete workbook", 4}, {"forget font", 88}, {"rename font", 70},
                         {"save workbook", 3},   {"shut down", -2}};
  const std::string path = testing::TempDir() + "tabrel_during_font_name.xls";
  for (const Case& c : kCases) {
    for (const bool before : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (before ? " before" : " after"));
      const int32_t book = NewBook();
      Run(13, {Run(6, {book, std::u16string(u"S")}), 0, 0, 0, std::u16string(u"x")});
      const int32_t font = Run(2, {book, std::u16string(u"Calibri")});
      RunDuringSetUnistring([&] {
        if (c.routine == 4) Run(4, {book});
        else if (c.routine == 88) Run(88, {font});
        else if (c.routine == 70) Run(70, {font, std::u16string(u"Other")});
        else if (c.routine == 3) EXPECT_EQ(Run(3, {book, std::u16string(path.begin(), path.end())}), 0);
        else module_->Deinitialise();
      }, before);
      const std::u16string name = RunText(78, {font});
      host_.handlers().RemoveOverride(eHS_SetUnistring);
      EXPECT_EQ(name, u"Calibri");
      if (c.routine == -2) module_->Initialise(-1, hostsim::kDefaultHostVersion, hostsim::InitLayout::Current64);
    }
  }
  std::remove(path.c_str());
}

#ifndef _WIN32
// xlrd's reading of one cell of the first sheet: its type and value.
std::string ReadCell(const std::string& path, int row, int column) {
  const std::string command = "/usr/bin/python3 -c \"import sys, xlrd; "
                              "c = xlrd.open_workbook(sys.argv[1], formatting_info=True)"
                              ".sheet_by_index(0).cell(int(sys.argv[2]), int(sys.argv[3])); "
                              "print(c.ctype, c.value)\" '" + path + "' " + std::to_string(row) +
                              " " + std::to_string(column);
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}
#endif

#ifndef _WIN32
// Host code run while the host takes the font name builds on the font's workbook: it adds a
// sheet, writes over the cell at A1 of the first sheet and gives a formula tree to B1. The name
// answered is the one read before the call, and the saved workbook holds what the host code made.
TEST_F(TabrelHostTest, HostCodeDuringTheFontNameCallBuildsTheWorkbook) {
  const std::string path = testing::TempDir() + "tabrel_built_during_font_name.xls";
  const std::u16string path16(path.begin(), path.end());
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "before" : "after");
    const int32_t book = NewBook();
    const int32_t sheet = Run(6, {book, std::u16string(u"First")});
    const int32_t a1 = Run(12, {sheet, 0, 0, 0, 2.5, 0});
    const int32_t font = Run(2, {book, std::u16string(u"Calibri")});
    int32_t second = 0, label = 0, formula = 0;
    RunDuringSetUnistring([&] {
      second = Run(6, {book, std::u16string(u"Second")});
      label = Run(13, {sheet, 0, 0, 0, std::u16string(u"over")});
      const int32_t ref = Run(9, {book, label, 0xC000, 0x20});
      const int32_t len = Run(10, {book, 32, ref});  // LEN(A1)
      formula = Run(22, {sheet, 0, 1, 0, len});
      EXPECT_EQ(Run(10, {book, 32, ref}), 0);  // the reference belongs to the tree now
      EXPECT_EQ(Run(3, {book, path16}), 0);
    }, before);
    EXPECT_EQ(RunText(78, {font}), u"Calibri");
    host_.handlers().RemoveOverride(eHS_SetUnistring);
    EXPECT_NE(second, 0);
    EXPECT_NE(label, 0);
    EXPECT_NE(formula, 0);
    EXPECT_EQ(Run(26, {a1}), 0);  // the replaced number cell's id names nothing
    EXPECT_EQ(Run(3, {book, path16}), 0);
    EXPECT_EQ(ReadCell(path, 0, 0), "1 over\n");
    EXPECT_EQ(ReadCell(path, 0, 1).substr(0, 2), "2 ");  // a number formula
    Run(4, {book});
  }
  std::remove(path.c_str());
}
#endif

// A text parameter whose record cannot be read (none, a negative length, units without a text
// pointer) makes nothing: the cell makers answer 0 and the cell at the place keeps its value.
// They read such a text as empty and wrote a blank cell, an empty note or a blank in place of a
// link over the cell there; the font and sheet makers, the name setters and the save refuse it.
TEST_F(TabrelHostTest, TextParameterThatCannotBeReadChangesNothing) {
  char16_t units[] = u"abc";
  PA_Unistring noText{5, nullptr, 0, 0};
  PA_Unistring negative{-1, units, 0, 0};
  struct Record {
    const char* what;
    void* element;
  };
  const Record kRecords[] = {{"no text", &noText}, {"negative length", &negative}, {"no record", nullptr}};
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"S")});
  const int32_t font = Run(2, {book, std::u16string(u"Calibri")});
  const std::u16string other(u"other");
  struct Case {
    int routine;
    std::vector<Arg> args;  // the unreadable text goes in at `raw`
    int raw;
    int32_t answer;
  };
  const Case kCases[] = {
      {13, {sheet, 3, 2, 0}, 5, 0},           {20, {sheet, 3, 2, 0, other}, 5, 0},
      {20, {sheet, 3, 2, 0, other}, 6, 0},    {21, {sheet, 3, 2, 0, other}, 5, 0},
      {21, {sheet, 3, 2, 0, other}, 6, 0},    {2, {book}, 2, 0},
      {6, {book}, 2, 0},                      {3, {book}, 2, -1},
      {70, {font}, 2, static_cast<int32_t>(kSlotPreset)}};
  for (const Record& r : kRecords) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << r.what << ", routine " << c.routine << " text " << c.raw);
      const int32_t kept = Run(13, {sheet, 3, 2, 0, std::u16string(u"keep")});
      EXPECT_EQ(RunWithRaw(c.routine, c.args, c.raw, r.element), c.answer);
      EXPECT_EQ(Run(26, {kept}), 3);  // still the cell at its place
      EXPECT_EQ(RunText(78, {font}), u"Calibri");
    }
  }
  const std::string path = testing::TempDir() + "tabrel_unreadable_text.xls";
  ASSERT_EQ(Run(3, {book, std::u16string(path.begin(), path.end())}), 0);
#ifndef _WIN32  // under Wine the test has no reader of its own
  EXPECT_EQ(ReadCell(path, 3, 2), "1 keep\n");
#endif
  std::remove(path.c_str());
}

}  // namespace
}  // namespace tabrel_test
