// Demonstration of Tovik through the host simulator: seals a method that uses locals, parameters
// and loops, shows that a changed copy is refused, runs the sealed text with two parameters, and
// prints the process variables the run produced. Writes the method, the sealed text and the
// output to <out>/runner/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Host.h"
#include "LanguageModel.h"
#include "RoutineCall.h"

namespace {

// Worked through with "world" and "3": the even numbers 2 to 10 add up to 30, which is above 25
// and gives "large"; the countdown builds "3 2 1 " with a trailing space; the Repeat loop ends
// once its count reaches 3.
const char16_t kMethod[] =
    u"` Sums the even numbers to 10, counts down, repeats and classifies\r"
    u"C_LONGINT($i;$sum;$count)\r"
    u"C_TEXT($1;$2;$list)\r"
    u"$sum:=0\r"
    u"For($i;1;10)\r"
    u"  If (($i%2)=0)\r"
    u"    $sum:=$sum+$i\r"
    u"  End if\r"
    u"End for\r"
    u"$list:=\"\"\r"
    u"For($i;3;1;-1)  // counting down\r"
    u"  $list:=$list+String($i)+\" \"\r"
    u"End for\r"
    u"$count:=0\r"
    u"Repeat\r"
    u"  $count:=$count+1\r"
    u"Until($count>=Num($2))\r"
    u"Case of\r"
    u"  : ($sum>25)\r"
    u"    vSize:=\"large\"\r"
    u"  Else\r"
    u"    vSize:=\"small\"\r"
    u"End Case\r"
    u"vGreeting:=\"Hello, \"+$1\r"
    u"vEvenSum:=$sum\r"
    u"vCountdown:=$list\r"
    u"vRepeats:=$count\r";

std::string Narrow(const std::u16string& text) {
  std::string out;
  // Method lines end in \r, written here as \n; each unit from 0x80 up becomes one '?', so a
  // surrogate pair gives two.
  for (char16_t unit : text) out += unit == u'\r' ? '\n' : unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

// Passes the text as parameter 1 and answers the result slot. A run adds a long 0 and the text
// parameters behind it. The text is read back from parameter 1 after the call, and only when
// textOut is given.
int64_t Command(hostsim::Module& tovik, hostsim::Host& host, int routine,
                const std::u16string& text, std::u16string* textOut,
                std::initializer_list<std::u16string> parameters = {}, bool run = false) {
  hostsim::RoutineCall call(host);
  call.AddText(text);
  if (run) {
    call.AddLong(0);
    auto it = parameters.begin();
    // The number of texts is fixed at 15: "world" and "3" are followed by 13 empty ones.
    for (int k = 0; k < 15; ++k) call.AddText(it != parameters.end() ? *it++ : u"");
  }
  call.ExpectResult(hostsim::ResultType::Long);
  tovik.Call(routine, call);
  if (textOut != nullptr) *textOut = call.TextAt(1);
  return call.Slot();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: runner_demo <out folder>\n";
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "runner";
  std::filesystem::create_directories(folder);
  try {
    hostsim::Host host;
    host.journal().SetCapacity(1000);
    hostsim::Module& tovik = host.Load(TOVIK_MODULE);
    size_t statements = 0;
    // Counts the call, then hands it to the model's own handler, so that statements still take
    // effect.
    host.handlers().Override(-30, [&statements](hostsim::CallContext& call) {
      ++statements;
      (*call.host.handlers().Model(call.selector, call.block.param1))(call);
    });

    std::u16string sealed;
    const int64_t sealStatus = Command(tovik, host, 1, kMethod, &sealed);
    std::u16string tampered = sealed;
    // In the method the first "10)" closes For($i;1;10), since the 10 in its opening line is
    // followed by a comma. Turning the 1 into 9 makes the bound 90 and keeps the length.
    tampered[tampered.find(u"10)")] = u'9';
    const int64_t tamperedStatus = Command(tovik, host, 3, tampered, nullptr, {}, true);
    // The counter is not reset, so the figure printed for the sealed run includes these calls too.
    const size_t afterTampered = statements;
    const int64_t runStatus =
        Command(tovik, host, 3, sealed, nullptr, {u"world", u"3"}, true);

    auto& language = host.FindModel<hostsim::LanguageModel>()->runtime();
    std::ostringstream out;
    out << "Tovik answered API version " << tovik.answeredVersion() << "\n"
        << "seal (command 1): status " << sealStatus << ", seal " << Narrow(sealed.substr(sealed.size() - 8))
        << "\n"
        << "changed copy (command 3): status " << tamperedStatus << ", statements sent "
        << afterTampered << "\n"
        << "sealed run (command 3, parameters \"world\" and \"3\"): status " << runStatus
        << ", statements sent " << statements << " (315 declarations)\n"
        << "process variables:\n";
    for (const char16_t* name :
         {u"vGreeting", u"vEvenSum", u"vCountdown", u"vRepeats", u"vSize",
          u"Size of array(sxl_TQ_LongLocals)", u"Size of array(stt_TQ_TextLocals)",
          u"sxl_TQ_LongLocals{1}"}) {
      out << "  " << Narrow(name) << " = \"" << Narrow(hostsim::ToText(language.Evaluate(name)))
          << "\"\n";
    }
    // Unloading comes before the report, so what the report lists is what remained after the
    // module was gone.
    host.UnloadAll();
    const hostsim::TeardownReport report = host.Report();
    out << "teardown: " << (report.Clean() ? "nothing left behind" : report.Text()) << "\n";

    std::ofstream(folder / "method.txt") << Narrow(kMethod);
    std::ofstream(folder / "sealed-method.txt") << Narrow(sealed);
    std::ofstream(folder / "run-output.txt") << out.str();
    std::cout << out.str() << "Method, sealed text and output are in " << folder.string() << "\n";
    // Success needs the sealed run to answer 0, the changed copy to answer 2 and a clean teardown.
    // The files are written before this, so a failed run leaves its output to look at.
    return runStatus == 0 && tamperedStatus == 2 && report.Clean() ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "runner_demo: " << error.what() << "\n";
    return 1;
  }
}
