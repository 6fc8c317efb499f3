// Arbitrary method texts through Tovik (command 4) on a fresh simulated host: the runner must
// neither crash, hang nor leave anything behind, whatever the structure of the text. Bytes from
// 0xE0 up stand for keywords and pieces of declarations, so that nested, unclosed and stray
// structures are common; the host's step budget ends loops whose conditions never turn false.
// Campaigns make inputs of up to 8192 bytes (MAX_LEN in CMakeLists.txt), room for a method of a
// few hundred lines.
// Each text is also sealed and unsealed again (commands 1 and 2), which must give it back.
// The module is loaded and unloaded for every input and stays mapped between them (KeptModule.h).
#include <cstdint>
#include <string>

#include "../KeptModule.h"
#include "Host.h"
#include "LanguageModel.h"
#include "RoutineCall.h"

namespace {

const char16_t* const kPieces[] = {
    u"If(", u"If (", u"End if\r", u"Else\r", u"Case of\r", u":(", u": (", u"End Case\r",
    u"While(", u"End While\r", u"Repeat\r", u"Until(", u"For($i;", u"For(vK;3;1;-1)\r",
    u"End for\r", u"C_LONGINT($i;$n)\r", u"C_TEXT($1;$t)\r", u"C_BLOB($b)\r", u"C_TIME($h)\r",
    u"$i", u"$n", u"$1", u"\"", u"//", u"`", u"\r", u"\n", u"\t", u";", u")", u"$n:=$n+1\r",
    u"vX:=$i\r",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::KeepModuleMapped(TOVIK_MODULE);

  std::u16string text;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = data[i];
    if (byte >= 0xE0 && byte - 0xE0u < sizeof kPieces / sizeof kPieces[0])
      text += kPieces[byte - 0xE0];
    else
      text += static_cast<char16_t>(byte);
  }
  {
    hostsim::Host host;
    host.journal().SetCapacity(4);
    host.FindModel<hostsim::LanguageModel>()->SetStepBudget(2000);
    hostsim::Module& tovik = host.Load(TOVIK_MODULE);
    hostsim::RoutineCall call(host);
    call.AddText(text);
    call.AddLong(1);
    for (int k = 0; k < 15; ++k) call.AddText(u"p");
    call.ExpectResult(hostsim::ResultType::Long);
    tovik.Call(4, call);

    // The seal: a text sealed (command 1) and unsealed again (command 2) is the text itself; a
    // text holding U+0000 is refused by both and left as it was.
    const bool holdsZero = text.find(u'\0') != std::u16string::npos;
    hostsim::RoutineCall seal(host);
    seal.AddText(text);
    seal.ExpectResult(hostsim::ResultType::Long);
    tovik.Call(1, seal);
    const std::u16string sealed = seal.TextAt(1);
    if ((seal.Slot() == 0) == holdsZero) fuzzsupport::Fail("command 1 answered " + std::to_string(seal.Slot()));
    if (seal.Slot() == 0 && (sealed.size() != text.size() + 8 || sealed.compare(0, text.size(), text) != 0))
      fuzzsupport::Fail("command 1 did not append an 8-unit seal to the text");
    if (seal.Slot() != 0 && sealed != text) fuzzsupport::Fail("a refused text was changed by command 1");
    hostsim::RoutineCall unseal(host);
    unseal.AddText(sealed);
    unseal.ExpectResult(hostsim::ResultType::Long);
    tovik.Call(2, unseal);
    if (seal.Slot() == 0 && (unseal.Slot() != 0 || unseal.TextAt(1) != text))
      fuzzsupport::Fail("a sealed text did not unseal to itself: status " + std::to_string(unseal.Slot()));
    host.UnloadAll();
    const hostsim::TeardownReport report = host.Report();
    if (!report.leaks.empty()) fuzzsupport::Fail(report.Text());
  }
  return 0;
}
