// The runner's dispatcher, its own data, the four commands and the run driver.
#include <cstring>

#include "TKPlugin.h"
#include "TQMemory.h"
#include "Utilities.h"

namespace {

// The runner's own data: three words taken from the initialisation block and a flag byte. No
// command reads them; they live from initialisation to shut-down.
struct TQPluginData {
  TQLong words[3];
  uint8_t flag;
};

HostHandle hTQPluginData = nullptr;

// How many runs are going on: host code run by a method may run another method through the
// runner. The outer runs' locals live in the process arrays and pools, so a run inside another
// never declares them again, whatever its flag: emptying the arrays would hand the outer locals'
// elements to the inner method's locals.
int sRunDepth = 0;

class RunDepth {
 public:
  RunDepth() { ++sRunDepth; }
  RunDepth(const RunDepth&) = delete;
  RunDepth& operator=(const RunDepth&) = delete;
  ~RunDepth() { --sRunDepth; }
};

void ReadParameters(PluginBlock* block, PA_Unistring* parameters[kTQParameterCount]) {
  for (int k = 0; k < kTQParameterCount; ++k)
    parameters[k] = PA_GetStringParameter(block, static_cast<int16_t>(3 + k));
}

// Whether the method text or one of its parameters holds U+0000. Every text the runner hands
// the host ends at that unit, so the run would be another method than the one given, or a
// local would get another value than the one passed.
bool RunTextsHoldZeroUnit(const PA_Unistring* source,
                          PA_Unistring* const parameters[kTQParameterCount]) {
  if (UnistringHoldsZeroUnit(source)) return true;
  for (int k = 0; k < kTQParameterCount; ++k)
    if (UnistringHoldsZeroUnit(parameters[k])) return true;
  return false;
}

}  // namespace

void PluginMain(int32_t selector, PluginBlock* block) {
  switch (selector) {
    case -1: InitPlugin(block); break;
    // A host that initialises with -200 alone still gets the runner's data made.
    case -200:
      if (hTQPluginData == nullptr) InitPlugin(block);
      break;
    case -2: DeinitPlugin(); break;
    case 1: TQAppendChecksum(block); break;
    case 2: TQRemoveChecksum(block); break;
    case 3: TQRunText(block); break;
    case 4: TQRunTextRaw(block); break;
    default: break;
  }
}

void InitPlugin(PluginBlock* block) {
  if (hTQPluginData == nullptr) {
    hTQPluginData = PA_NewHandle(static_cast<int32_t>(sizeof(TQPluginData)));
    if (hTQPluginData == nullptr) return;
    if (PA_LockHandle(hTQPluginData) == nullptr) {
      PA_DisposeHandle(hTQPluginData);
      hTQPluginData = nullptr;
      return;
    }
  }
  auto* data = reinterpret_cast<TQPluginData*>(*hTQPluginData);
  int32_t words[3] = {0, 0, 0};
  if (block != nullptr) std::memcpy(words, block, sizeof words);  // the block's first 12 bytes
  for (int i = 0; i < 3; ++i) data->words[i] = words[i];
  data->flag = 0;
}

// Releases the runner's data whatever its flag byte says: nothing sets the flag, and a handle
// kept past shut-down would be lost to the host.
void DeinitPlugin() {
  if (hTQPluginData == nullptr) return;
  PA_UnlockHandle(hTQPluginData);
  PA_DisposeHandle(hTQPluginData);
  hTQPluginData = nullptr;
}

bool TQPluginDataAllocated() { return hTQPluginData != nullptr; }

void TQAppendChecksum(PluginBlock* block) {
  PA_ReturnLong(block, static_cast<int32_t>(TQAddSum(PA_GetStringParameter(block, 1))));
}

void TQRemoveChecksum(PluginBlock* block) {
  PA_ReturnLong(block, static_cast<int32_t>(TQDelSum(PA_GetStringParameter(block, 1))));
}

void TQRunText(PluginBlock* block) {
  PA_Unistring* source = PA_GetStringParameter(block, 1);
  const TQLong declareFlag = PA_GetLongParameter(block, 2);
  PA_Unistring* parameters[kTQParameterCount];
  ReadParameters(block, parameters);

  if (RunTextsHoldZeroUnit(source, parameters)) {
    PA_ReturnLong(block, static_cast<int32_t>(eTQ_ZeroUnit));
    return;
  }
  const TQRefusalWatch watch;
  PA_Unistring copy = CopyUnistring(source);  // the caller's text stays as it is
  TQLong status = watch.Refused() ? eTQ_NoMemory : TQDelSum(&copy);
  if (status == eTQ_OK) status = TQRunMethodText(&copy, declareFlag, parameters);
  DisposeUnistringIfAny(&copy);
  PA_ReturnLong(block, static_cast<int32_t>(status));
}

void TQRunTextRaw(PluginBlock* block) {
  PA_Unistring* source = PA_GetStringParameter(block, 1);
  const TQLong declareFlag = PA_GetLongParameter(block, 2);
  PA_Unistring* parameters[kTQParameterCount];
  ReadParameters(block, parameters);

  if (RunTextsHoldZeroUnit(source, parameters)) {
    PA_ReturnLong(block, static_cast<int32_t>(eTQ_ZeroUnit));
    return;
  }
  PA_Unistring none{};
  // Works on parameter 1 itself: its line feeds become carriage returns for the caller too.
  const TQLong status =
      TQRunMethodText(source != nullptr ? source : &none, declareFlag, parameters);
  PA_ReturnLong(block, static_cast<int32_t>(status));
}

// A run goes ahead only when the host gave every piece of memory its preparation needed: a table
// cut short, a local left without its replacement or a line left with part of its text would run
// another method than the one written. So the method is parsed and compiled before the parameters
// are assigned (neither depends on the other), the assignments are built before any runs, and
// the first refusal skips everything that would send a statement of the method to the host.
TQLong TQRunMethodText(PA_Unistring* text, TQLong declareFlag,
                       PA_Unistring* const parameters[kTQParameterCount]) {
  const bool inner = sRunDepth > 0;  // the declarations stand for the run going on
  const RunDepth depth;
  const TQRefusalWatch watch;
  TQMethodArray lines = METH_CreateCodeLineArray();
  TQLocalVarArray locals = VAR_CreateLocalArray();
  if (!watch.Refused()) InitTKVariables(inner ? 1 : declareFlag, inner);
  if (!watch.Refused()) {
    ReplaceUnistring(text, u"\n", u"\r");
    ParseMethodText(text, &lines, &locals);
  }
  if (!watch.Refused()) ParseCodeLines(lines);
  TQLong status = eTQ_NoMemory;
  if (!watch.Refused() && AssignParameters(locals, parameters)) status = ExecuteMethod(lines);
  METH_ReleaseCodeLineArray(&lines);
  VAR_ReleaseLocalArray(&locals);
  return status;
}
