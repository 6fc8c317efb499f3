// Random calendar routine calls through the loaded module, as a host would make them: routine
// numbers 0 to 100, each with the parameters its line of the routine table declares, in their
// forms and widths (parameter 1 mostly the area's id), holding random values. Every call either
// runs or is reported; none may crash, read or write past a parameter (each parameter's storage
// is exactly its width, so the sanitizers see it) or leave anything behind once the area is
// deleted and the module unloaded. The area procedures (routine 1 and the popups' 8, 12, 15, 19)
// take area events, not routine parameters, and are not called: no popup is ever made.
// The module is loaded and unloaded for every input and stays mapped between them (KeptModule.h).
#include <cstdint>
#include <string>
#include <vector>

#include "../KeptModule.h"
#include "AreaModel.h"
#include "EnvironmentModel.h"
#include "Host.h"
#include "MethodModel.h"
#include "Ownership.h"
#include "VarValues.h"

namespace {

using fuzzsupport::Fail;

struct Declared {
  int32_t number;
  const char* parameters;
};

const Declared kDeclared[] = {
#define VN_ROUTINE(number, object, settings, parameters, handler) {number, parameters},
#include "area/routines/VNRoutines.def"
#undef VN_ROUTINE
};

constexpr int32_t kHighestRoutine = 100;
constexpr int kMostCallsPerInput = 32;

// The parameter forms of a routine: its table line for 3 to 58; the version routine's two texts;
// past the table the area the dispatcher looks for first; nothing before it.
const char* FormsOf(int32_t routine) {
  for (const Declared& d : kDeclared)
    if (d.number == routine) return d.parameters;
  if (routine == 59) return "tt";
  return routine > 59 ? "l" : "";
}

bool TakesAreaEvents(int32_t routine) {
  return routine == 1 || routine == 8 || routine == 12 || routine == 15 || routine == 19;
}

hostsim::ResultType ResultOf(int32_t routine) {
  switch (routine) {
    case 3:
    case 4:
    case 26: return hostsim::ResultType::Long;
    case 57: return hostsim::ResultType::Picture;
    default: return hostsim::ResultType::None;
  }
}

// The input read as values; zeros once it runs out.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Little-endian; each read is its own statement, so the bytes are taken in order.
  int16_t Short() {
    const uint32_t low = Byte();
    const uint32_t high = Byte();
    return static_cast<int16_t>(low | high << 8);
  }
  int32_t Long() {
    const uint32_t low = static_cast<uint16_t>(Short());
    const uint32_t high = static_cast<uint16_t>(Short());
    return static_cast<int32_t>(low | high << 16);
  }
  // Mostly values a caller would pass, sometimes any.
  int16_t Integer() { return Byte() % 4 == 0 ? Short() : static_cast<int16_t>(Byte() % 16 - 3); }
  int16_t Between(int low, int high) { return static_cast<int16_t>(low + Byte() % (high - low + 1)); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

const uint8_t kVariableKinds[] = {eVK_ArrayDate, eVK_ArrayText,    eVK_ArrayLongint, eVK_ArrayInteger,
                                  eVK_ArrayReal, eVK_ArrayBoolean, eVK_ArrayTime,    eVK_Longint,
                                  eVK_Text,      eVK_Date,         eVK_Undefined};

PA_VarBlock RandomVariable(hostsim::Host& host, Input& in) {
  const uint8_t kind = kVariableKinds[in.Byte() % sizeof kVariableKinds];
  PA_VarBlock record = hostsim::EmptyValue(host, kind, in.Byte() % 6, hostsim::kHostOwner);
  if (IsArrayKind(kind) && kind != eVK_ArrayText) {
    // Numbers, dates, times and bits: any bytes are values of the kind.
    const int64_t bytes = ArrayStorageBytes(kind, record.value.array.count);
    auto* data = reinterpret_cast<uint8_t*>(*record.value.array.elements);
    for (int64_t i = 0; i < bytes; ++i) data[i] = in.Byte();
  } else if (kind == eVK_Longint || kind == eVK_Date) {
    for (size_t i = 0; i < 6; ++i) record.value.bytes[i] = in.Byte();
  }
  return record;
}

std::u16string RandomText(Input& in) {
  std::u16string text(in.Byte() % 16, u' ');
  for (char16_t& unit : text) {
    const bool anyUnit = in.Byte() % 3 == 0;  // surrogate halves and 0 units included
    unit = anyUnit ? static_cast<char16_t>(in.Short()) : static_cast<char16_t>(u'a' + in.Byte() % 26);
  }
  return text;
}

// Parameter 1 of a routine: mostly the area, sometimes nothing, a made-up reference or the
// areas routine 3 may have made.
int32_t RandomObject(Input& in, int32_t area) {
  switch (in.Byte() % 8) {
    case 0: return 0;
    case 1: return in.Long();
    case 2: return area + 1 + in.Byte() % 3;
    case 3: return -1 - in.Byte() % 3;
    default: return area;
  }
}

void CallRoutine(hostsim::Host& host, hostsim::Module& module, Input& in, int32_t area) {
  const int32_t routine = in.Byte() % (kHighestRoutine + 1);
  if (TakesAreaEvents(routine)) return;
  const std::string forms = FormsOf(routine);
  hostsim::RoutineCall call(host);
  std::vector<int> variables;
  for (size_t i = 0; i < forms.size(); ++i) {
    switch (forms[i]) {
      case 'l': call.AddLong(i == 0 ? RandomObject(in, area) : in.Long()); break;
      case 'i':
      case 'b': call.AddShort(in.Integer()); break;
      case 'd': {
        const bool plausible = in.Byte() % 2 == 0;
        const int16_t day = plausible ? in.Between(0, 32) : in.Short();
        const int16_t month = plausible ? in.Between(0, 13) : in.Short();
        const int16_t year = plausible ? in.Between(1890, 2050) : in.Short();
        call.AddDate(day, month, year);
        break;
      }
      case 't': call.AddText(RandomText(in)); break;
      case 'v': variables.push_back(call.AddVariable(RandomVariable(host, in))); break;
      default: Fail("a parameter form the routine table does not use");
    }
  }
  call.ExpectResult(ResultOf(routine));
  module.Call(routine, call);
  // Whatever the routine left in a variable parameter is the host's again.
  for (int index : variables) {
    const PA_VarBlock value = call.VariableAt(index);
    hostsim::HandOverValue(host, value);
    hostsim::ReleaseValue(host, value, hostsim::kHostOwner);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::KeepModuleMapped(VINTREL_MODULE);

  Input in(data, size);
  {
    hostsim::Host host;
    host.journal().SetCapacity(8);
    auto& areas = host.AddModel<hostsim::AreaModel>();
    // Reports as compiled code shows them (an alert naming the routine and the running method)
    // or as interpreted code runs them (the host's error command).
    host.AddModel<hostsim::EnvironmentModel>().answers().compiled = in.Byte() % 2 == 0;
    host.FindModel<hostsim::MethodModel>()->AddCommand(
        684, u"CURRENT METHOD NAME", [](hostsim::MethodCall& call) { call.ReturnText(u"mFuzz"); });
    hostsim::Module& module = host.Load(VINTREL_MODULE);
    hostsim::PluginArea& calendar = areas.AddArea(module, 1, u"vCalendar", u"oCalendar", {0, 0, 120, 240});
    calendar.Send(16);
    const int32_t area = static_cast<int32_t>(calendar.reference());
    for (int n = 0; n < kMostCallsPerInput && !in.Empty(); ++n) CallRoutine(host, module, in, area);
    calendar.Send(17);
    host.UnloadAll();
    const hostsim::TeardownReport report = host.Report();
    if (!report.Clean()) Fail(report.Text());
  }
  return 0;
}
