// Demonstration: a host method, played by the host simulator, builds a workbook through the
// Tabrel module's routines and saves it in the out folder.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <variant>

#include "Host.h"
#include "RoutineCall.h"

namespace {

struct Word {
  int16_t value;
};
using Arg = std::variant<int32_t, double, std::u16string, Word>;

class Script {
 public:
  Script(hostsim::Host& host, hostsim::Module& module) : host_(host), module_(module) {}

  int32_t Run(const char* what, int routine, std::initializer_list<Arg> args) {
    hostsim::RoutineCall call(host_);
    for (const Arg& arg : args) {
      if (auto* l = std::get_if<int32_t>(&arg)) call.AddLong(*l);
      else if (auto* d = std::get_if<double>(&arg)) call.AddReal(*d);
      else if (auto* t = std::get_if<std::u16string>(&arg)) call.AddText(*t);
      else call.AddShort(std::get<Word>(arg).value);
    }
    constexpr int64_t kNoAnswer = INT64_MIN;
    call.PresetSlot(kNoAnswer);
    module_.Call(routine, call);
    const int64_t slot = call.Slot();
    if (slot == kNoAnswer) {
      std::printf("  routine %3d  %s\n", routine, what);
      return 0;
    }
    int32_t answer;
    std::memcpy(&answer, &slot, sizeof answer);
    std::printf("  routine %3d  %-44s -> %d\n", routine, what, answer);
    return answer;
  }

 private:
  hostsim::Host& host_;
  hostsim::Module& module_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : ".";
  std::filesystem::create_directories(out);
  const std::filesystem::path file = out / "tabrel-demo.xls";

  hostsim::Host host;
  hostsim::Module& module = host.Load(TABREL_MODULE);
  std::printf("Tabrel loaded, answered API version %d\n", module.answeredVersion());
  Script s(host, module);

  const int32_t book = s.Run("new workbook", 5, {});
  const int32_t sales = s.Run("new sheet \"Sales\"", 6, {book, std::u16string(u"Sales")});
  const int32_t notes = s.Run("new sheet \"Notes\"", 6, {book, std::u16string(u"Notes")});

  const int32_t title = s.Run("new font \"Arial\"", 2, {book, std::u16string(u"Arial")});
  s.Run("font bold", 72, {title, 0});
  s.Run("font height 14 pt", 71, {title, Word{280}});
  s.Run("font colour dark blue", 75, {title, 5});
  const int32_t header = s.Run("new cell format", 1, {book});
  s.Run("format uses the title font", 90, {header, title});
  s.Run("format fill solid", 98, {header, 1});
  s.Run("format fill colours", 97, {header, 40, 30});
  s.Run("format thick bottom border", 100, {header, 0, 5});
  s.Run("format centred", 94, {header, 2});
  const int32_t money = s.Run("new cell format", 1, {book});
  s.Run("number format \"#,##0.00\"", 92, {money, 4});

  s.Run("title label", 13, {sales, 0, 0, header, std::u16string(u"Quarterly sales — 2026")});
  s.Run("merge A1:C1", 16, {sales, 0, 0, 0, 2});
  s.Run("row 1 height 24 pt", 14, {sales, 0, Word{24}, 0});
  s.Run("column A width", 15, {sales, 0, Word{4000}, 0});
  const char16_t* quarters[] = {u"Q1", u"Q2", u"Q3", u"Q4"};
  const double amounts[] = {12500.5, 13870.25, 11240.0, 15999.99};
  int32_t first = 0, last = 0;
  for (int i = 0; i < 4; ++i) {
    s.Run("quarter label", 13, {sales, i + 1, 0, 0, std::u16string(quarters[i])});
    const int32_t cell = s.Run("amount", 12, {sales, i + 1, 1, money, amounts[i], 0});
    if (i == 0) first = cell;
    last = cell;
  }
  s.Run("total label", 13, {sales, 5, 0, 0, std::u16string(u"Total")});
  const int32_t area = s.Run("area node B2:B5", 8, {book, first, last, 0xC000, 0x20});
  const int32_t sum = s.Run("SUM node", 10, {book, 4, area});
  s.Run("formula cell =SUM(B2:B5)", 22, {sales, 5, 1, money, sum});
  s.Run("bold total row (range A6:B6)", 56, {s.Run("range A6:B6", 17, {sales, 5, 0, 5, 1}), 0});
  s.Run("note on the total", 20, {sales, 7, 0, 0, std::u16string(u"Figures are provisional."), std::u16string(u"Finance")});
  s.Run("hyperlink", 21, {notes, 0, 0, 0, std::u16string(u"https://example.org/report"), std::u16string(u"summary")});
  s.Run("boolean cell", 19, {notes, 1, 0, 0, 1});

  const int32_t status = s.Run("save", 3, {book, std::u16string(file.u16string())});
  s.Run("delete workbook", 4, {book});
  host.UnloadAll();
  if (status != 0) {
    std::printf("Saving failed with status %d\n", status);
    return 1;
  }
  std::printf("Workbook written: %s (%ju bytes)\n", file.c_str(),
              static_cast<uintmax_t>(std::filesystem::file_size(file)));
  return 0;
}
