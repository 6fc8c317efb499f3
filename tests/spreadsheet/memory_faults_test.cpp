// Memory running out part way through a command: each allocation of the command fails in turn,
// then the ids the host holds are used again, the workbook is saved and deleted. Under the
// sanitizer a failed command must leave no id naming an object that was destroyed or given to
// another owner. This program replaces the global operator new and drives the commands in
// process, as the module's entry point does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "DispatchCommand.h"
#include "FailingAllocator.h"
#include "PluginRecords.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

int gArmed = 0;  // the failing allocation of the next routine run

// For a command of two routines: the first runs with no failure, the second as armed.
int Disarm() {
  const int armed = gArmed;
  gArmed = 0;
  return armed;
}

using Arg = std::variant<int32_t, double, std::u16string>;

// Runs a routine as the entry point does (an exception ends it); answers the result's low half.
int32_t Routine(int routine, const std::vector<Arg>& args) {
  std::vector<int32_t> longs(args.size());
  std::vector<double> reals(args.size());
  std::vector<std::u16string> texts(args.size());
  std::vector<PA_Unistring> records(args.size());
  std::vector<void*> params(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (auto* l = std::get_if<int32_t>(&args[i])) {
      longs[i] = *l;
      params[i] = &longs[i];
    } else if (auto* d = std::get_if<double>(&args[i])) {
      reals[i] = *d;
      params[i] = &reals[i];
    } else {
      texts[i] = std::get<std::u16string>(args[i]);
      records[i] = PA_Unistring{static_cast<int32_t>(texts[i].size()), texts[i].data(), 0, 0};
      params[i] = &records[i];
    }
  }
  int64_t slot = 0;
  // Only the routine's own allocations fail, not the laying out of its parameters.
  tktest::FailAllocationAt(gArmed);
  gArmed = 0;
  try {
    tabrel::DispatchCommand(routine, &slot, params.data());
  } catch (...) {
  }
  tktest::StopFailingAllocations();
  int32_t answer;
  std::memcpy(&answer, &slot, sizeof answer);
  return answer;
}

// What a scenario made before the command under test, by name.
struct Made {
  int32_t book = 0, sheet = 0, cell = 0, other = 0, format = 0, node = 0, node2 = 0, answer = 0;
};

struct Scenario {
  const char* what;
  std::function<Made()> setup;
  std::function<int32_t(const Made&)> command;  // run with allocations failing
  std::function<void(const Made&)> reuse;       // every id used again
};

// xlrd's reading of each file: the number of its sheets, or the error that stopped it.
std::vector<std::string> ReadBack(const std::vector<std::string>& paths) {
  std::string command = "/usr/bin/python3 -c \"import sys, xlrd\n"
                        "for p in sys.argv[1:]:\n"
                        "  try: print(xlrd.open_workbook(p, formatting_info=True).nsheets)\n"
                        "  except Exception as e: print(repr(e))\"";
  for (const std::string& path : paths) command += " '" + path + "'";
  std::vector<std::string> lines;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) lines.push_back(buffer);
    pclose(pipe);
  }
  return lines;
}

// A file of the temporary folder for each saving.
std::u16string SavePath(int n) {
  const std::string path = testing::TempDir() + "tabrel_memory_faults_" + std::to_string(n) + ".xls";
  return std::u16string(path.begin(), path.end());
}

Made BookWithCells() {
  Made m;
  m.book = Routine(5, {});
  m.sheet = Routine(6, {m.book, std::u16string(u"S")});
  m.format = Routine(1, {m.book});
  m.cell = Routine(13, {m.sheet, 0, 0, m.format, std::u16string(u"first")});
  m.other = Routine(12, {m.sheet, 1, 0, m.format, 2.5, 0});
  m.node = Routine(7, {m.book, 19});              // PI()
  m.node2 = Routine(9, {m.book, m.other, 0, 0});  // a reference to the number cell
  return m;
}

void UseEverything(const Made& m) {
  Routine(26, {m.cell});
  Routine(35, {m.cell, 0});
  Routine(29, {m.other});
  Routine(42, {m.other, 2});
  Routine(89, {m.format, 3});
  Routine(22, {m.sheet, 5, 0, 0, m.node});
  Routine(22, {m.sheet, 6, 0, 0, m.node2});
  Routine(11, {m.book, 4, m.node, m.node2});
  Routine(10, {m.book, 4, m.answer});
  Routine(22, {m.sheet, 7, 0, 0, m.answer});
}

TEST(TabrelMemoryFaults, AFailedCommandLeavesNoIdNamingALostObject) {
  const Scenario kScenarios[] = {
      {"label over a cell", BookWithCells,
       [](const Made& m) { return Routine(13, {m.sheet, 0, 0, m.format, std::u16string(u"second")}); },
       UseEverything},
      {"formula cell over a cell", BookWithCells,
       [](const Made& m) { return Routine(22, {m.sheet, 0, 0, m.format, m.node}); }, UseEverything},
      {"formula cell", BookWithCells, [](const Made& m) { return Routine(22, {m.sheet, 9, 9, 0, m.node2}); },
       UseEverything},
      {"function of one node", BookWithCells, [](const Made& m) { return Routine(10, {m.book, 4, m.node}); },
       UseEverything},
      {"function of two nodes", BookWithCells,
       [](const Made& m) { return Routine(11, {m.book, 4, m.node, m.node2}); }, UseEverything},
      {"bold on a shared format", BookWithCells, [](const Made& m) { return Routine(35, {m.cell, 0}); },
       UseEverything},
      {"note over a cell", BookWithCells,
       [](const Made& m) { return Routine(20, {m.sheet, 1, 0, 0, std::u16string(u"n"), std::u16string(u"a")}); },
       UseEverything},
      {"hyperlink over a cell", BookWithCells,
       [](const Made& m) {
         return Routine(21, {m.sheet, 1, 0, 0, std::u16string(u"http://x/"), std::u16string(u"m")});
       },
       UseEverything},
      {"range over the cells", BookWithCells,
       [](const Made& m) { return Routine(17, {m.sheet, 0, 0, 3, 2}); }, UseEverything},
      {"bold over a range", BookWithCells,
       [](const Made& m) {
         const int armed = Disarm();
         const int32_t range = Routine(17, {m.sheet, 0, 0, 3, 2});
         gArmed = armed;
         return Routine(56, {range, 0});
       },
       UseEverything},
      {"font of a cell", BookWithCells,
       [](const Made& m) {
         const int armed = Disarm();
         const int32_t font = Routine(2, {m.book, std::u16string(u"Courier New")});
         gArmed = armed;
         return Routine(24, {m.cell, font});
       },
       UseEverything},
      {"format of a cell", BookWithCells,
       [](const Made& m) {
         const int armed = Disarm();
         const int32_t format = Routine(1, {m.book});
         gArmed = armed;
         return Routine(25, {m.other, format});
       },
       UseEverything},
      {"merge", BookWithCells, [](const Made& m) { return Routine(16, {m.sheet, 0, 0, 1, 1}); }, UseEverything},
      {"row height", BookWithCells, [](const Made& m) { return Routine(14, {m.sheet, 2, 30, m.format}); },
       UseEverything},
      {"new sheet", BookWithCells, [](const Made& m) { return Routine(6, {m.book, std::u16string(u"T")}); },
       UseEverything},
      {"cell at a place", BookWithCells, [](const Made& m) { return Routine(18, {m.sheet, 0, 0}); }, UseEverything},
      {"save", BookWithCells, [](const Made& m) { return Routine(3, {m.book, SavePath(0)}); }, UseEverything},
      {"delete workbook", BookWithCells, [](const Made& m) { return Routine(4, {m.book}); },
       [](const Made& m) {
         // A new workbook may take the deleted one's place in memory.
         Made again = BookWithCells();
         again.node = m.node;
         again.node2 = m.node2;
         again.cell = m.cell;
         again.other = m.other;
         UseEverything(again);
         Routine(4, {again.book});
       }},
  };
  std::vector<std::string> saved;
  for (const Scenario& s : kScenarios) {
    for (int failAt = 1; failAt < 500; ++failAt) {
      SCOPED_TRACE(testing::Message() << s.what << ", allocation " << failAt);
      Made made = s.setup();
      gArmed = failAt;
      made.answer = s.command(made);
      const bool reached = tktest::AllocationsCounted() >= failAt;
      s.reuse(made);
      const std::u16string path = SavePath(static_cast<int>(saved.size()) + 1);
      const int32_t status = Routine(3, {made.book, path});
      // Only a workbook that was deleted is not saved (the unknown workbook's status).
      if (status != -1 || std::string(s.what) != "delete workbook") {
        EXPECT_EQ(status, 0);
        saved.emplace_back(path.begin(), path.end());
      }
      Routine(4, {made.book});
      if (!reached) break;  // the command no longer reaches the failing allocation
    }
  }
  // Every workbook saved after a failed command reads back.
  const std::vector<std::string> read = ReadBack(saved);
  ASSERT_EQ(read.size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    // One sheet, or two once the new sheet was made before memory ran out.
    EXPECT_TRUE(read[i] == "1\n" || read[i] == "2\n") << saved[i] << ": " << read[i];
    std::remove(saved[i].c_str());
  }
  const std::u16string first = SavePath(0);
  std::remove(std::string(first.begin(), first.end()).c_str());
}

// Objects that nobody but their id owns (workbooks, and formula nodes not yet given to a parent)
// must not be made when their id cannot be registered: each maker runs with each of its
// allocations failing, after 0 to 16 objects were registered before it, so that the failure
// also meets the table when its room runs out. Every workbook is deleted at the end, which
// destroys the nodes still registered: whatever stays allocated was lost.
TEST(TabrelMemoryFaults, AnObjectWhoseIdCannotBeRegisteredIsNotLost) {
  struct Maker {
    const char* what;
    std::function<int32_t(const Made&)> command;
  };
  const Maker kMakers[] = {
      {"function without argument", [](const Made& m) { return Routine(7, {m.book, 19}); }},
      {"function of one node", [](const Made& m) { return Routine(10, {m.book, 4, m.node}); }},
      {"function of two nodes", [](const Made& m) { return Routine(11, {m.book, 4, m.node, m.node2}); }},
      {"cell reference", [](const Made& m) { return Routine(9, {m.book, m.cell, 0xC000, 0x20}); }},
      {"area reference", [](const Made& m) { return Routine(8, {m.book, m.cell, m.other, 0, 0}); }},
      {"workbook", [](const Made&) { return Routine(5, {}); }},
  };
  for (const Maker& maker : kMakers) {
    for (int before = 0; before <= 16; ++before) {
      for (int failAt = 1; failAt < 100; ++failAt) {
        SCOPED_TRACE(testing::Message() << maker.what << " after " << before << ", allocation " << failAt);
        Made m = BookWithCells();
        std::vector<int32_t> books{m.book};
        for (int i = 0; i < before; ++i) {
          if (std::string(maker.what) == "workbook") {
            books.push_back(Routine(5, {}));
          } else {
            Routine(7, {m.book, 19});
          }
        }
        gArmed = failAt;
        const int32_t answer = maker.command(m);
        const bool reached = tktest::AllocationsCounted() >= failAt;
        if (std::string(maker.what) == "workbook") {
          books.push_back(answer);
        } else {
          Routine(22, {m.sheet, 9, 9, 0, answer});
        }
        for (int32_t book : books) Routine(4, {book});
        if (!reached) break;
      }
    }
  }
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "objects were lost; the report above lists them";
#endif
}

}  // namespace
