// Random drags through the loaded module, as a host runs them over two calendar areas of a form
// placed anywhere on the screen (so that drag records carry positions up to the int16 extremes).
// One input is a series of steps, each chosen by a byte:
//   - a drag from outside the module: a pasteboard of random drag codes (odd lengths, with or
//     without a terminating 0, inner zeros, runs of "|"), a 0- to 8-byte external reference, and
//     random area-object and text data, along a random path with a random source process;
//   - a drag started by a press on the first area and a move, along a random path;
//   - the drag-state routines 49 to 53 and 58 on either area;
//   - the first area deleted and made again (a former drag source or target gone; the host sends
//     no more events to the deleted one, which the new one covers);
//   - a host fault planned for the lookups and writes of variables that follow: one of them
//     answers an error, no answer, or an array without the storage of its elements, or a write is
//     refused.
// No step may crash, read or write past what the host handed over, or leave anything behind once
// the areas are deleted and the module unloaded. The module stays mapped between inputs (KeptModule.h).
#include <cstdint>
#include <string>
#include <vector>

#include "../KeptModule.h"
#include "AreaModel.h"
#include "Host.h"
#include "LanguageModel.h"
#include "PasteboardModel.h"
#include "RoutineCall.h"
#include "binding/cut_array_answers.h"

namespace {

using fuzzsupport::Fail;

constexpr int kMostSteps = 12;
constexpr PA_AreaRect kFirstRect{0, 0, 300, 700};
constexpr PA_AreaRect kSecondRect{300, 0, 600, 700};

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t Short() {
    const uint32_t low = Byte();
    const uint32_t high = Byte();
    return static_cast<int16_t>(low | high << 8);
  }
  // A position: mostly inside the areas, sometimes anywhere.
  int16_t Position(int16_t extent) {
    return Byte() % 4 == 0 ? Short() : static_cast<int16_t>(Short() % (extent + 10) - 5);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

hostsim::Bytes RandomBytes(Input& in, size_t most) {
  hostsim::Bytes bytes(in.Byte() % (most + 1));
  for (unsigned char& b : bytes) b = in.Byte();
  return bytes;
}

// Drag codes as UTF-16 bytes: pieces of known codes, bars and zeros, maybe a terminator, maybe an
// odd last byte.
hostsim::Bytes RandomCodes(Input& in) {
  static const char16_t* const kPieces[] = {u"A", u"B", u"_external", u"|", u"||", u"", u"\u00e9"};
  std::u16string text;
  const int pieces = in.Byte() % 8;
  for (int i = 0; i < pieces; ++i) {
    const uint8_t pick = in.Byte();
    if (pick % 9 == 8) {
      text.push_back(0);
    } else {
      text += kPieces[pick % 7];
    }
  }
  if (in.Byte() % 2 == 0) text.push_back(0);
  hostsim::Bytes bytes(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
  }
  if (in.Byte() % 3 == 0) bytes.push_back(in.Byte());
  return bytes;
}

void PlanRandomDrag(hostsim::AreaModel& areas, Input& in) {
  hostsim::DragPlan plan;
  const int points = in.Byte() % 7;
  for (int i = 0; i < points; ++i) plan.path.emplace_back(in.Position(600), in.Position(700));
  plan.sourceProcess = in.Short();
  plan.valueIsRectangle = true;
  areas.PlanDrag(plan);
}

class Form {
 public:
  Form(hostsim::Host& host, hostsim::AreaModel& areas, hostsim::Module& module)
      : host_(host), areas_(areas), module_(module) {}

  hostsim::PluginArea* first = nullptr;
  hostsim::PluginArea* second = nullptr;

  // A calendar of April 2021 bound to the arrays, with the codes given.
  hostsim::PluginArea* MakeArea(PA_AreaRect rect, const char16_t* name, const std::vector<const char16_t*>& source,
                                const std::vector<const char16_t*>& day, const std::vector<const char16_t*>& event) {
    hostsim::PluginArea& area = areas_.AddArea(module_, 1, name, u"oCalendar", rect);
    area.Send(16);
    const int32_t id = static_cast<int32_t>(area.reference());
    Routine(27, id, [](hostsim::RoutineCall& c) {
      c.AddDate(1, 4, 2021);
      c.AddDate(30, 4, 2021);
    });
    Routine(28, id, [](hostsim::RoutineCall& c) {
      for (const char16_t* name : {u"aD", u"aT", u"", u"", u"", u"", u""}) c.AddText(name);
    });
    Routine(29, id, [](hostsim::RoutineCall& c) {
      for (const char16_t* name : {u"aS", u"aE", u"aB", u"", u"", u"", u"", u""}) c.AddText(name);
    });
    Codes(47, id, 2, source);
    Codes(48, id, 1, day);
    Codes(48, id, 2, event);
    Codes(48, id, 3, event);
    Update(area);
    return &area;
  }

  void Update(hostsim::PluginArea& area) {
    hostsim::AreaEventInput input;
    input.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(area.deviceContext()));
    area.Send(6, input);
  }

  template <class Fill>
  void Routine(int32_t routine, int32_t id, Fill fill) {
    hostsim::RoutineCall call(host_);
    call.AddLong(id);
    fill(call);
    module_.Call(routine, call);
  }

  void Codes(int32_t routine, int32_t id, int16_t kind, const std::vector<const char16_t*>& codes) {
    Routine(routine, id, [&](hostsim::RoutineCall& c) {
      c.AddShort(kind);
      for (size_t i = 0; i < 10; ++i) c.AddText(i < codes.size() ? codes[i] : u"");
    });
  }

  void DragStateRoutines(hostsim::PluginArea& area) {
    const int32_t id = static_cast<int32_t>(area.reference());
    Routine(49, id, [](hostsim::RoutineCall& c) {
      c.AddShort(0);
      c.AddShort(0);
      c.AddDate(0, 0, 0);
    });
    Routine(50, id, [](hostsim::RoutineCall& c) {
      c.AddLong(0);
      c.AddLong(0);
    });
    Routine(51, id, [](hostsim::RoutineCall& c) { c.AddShort(0); });
    Routine(52, id, [](hostsim::RoutineCall& c) { c.AddDate(0, 0, 0); });
    Routine(53, id, [](hostsim::RoutineCall& c) {
      c.AddShort(0);
      c.AddShort(0);
    });
    Routine(58, id, [](hostsim::RoutineCall& c) {
      c.AddLong(0);
      c.AddLong(0);
    });
  }

 private:
  hostsim::Host& host_;
  hostsim::AreaModel& areas_;
  hostsim::Module& module_;
};

// The fault planned for the lookups of variables: the nth from now answers it (0: none).
struct LookupFault {
  int nth = 0;
  uint8_t kind = 0;  // error, no answer, no storage, storage of element 0 alone
};

// Answers every lookup of a variable as the model does, except the one the plan names.
void AnswerLookups(hostsim::Host& host, LookupFault& fault) {
  host.handlers().Override(eHS_GetVariable, [&fault](hostsim::CallContext& call) {
    const bool faulty = fault.nth > 0 && --fault.nth == 0;
    if (faulty && fault.kind == 0) call.block.error = -108;
    if (faulty && fault.kind <= 1) return;
    (*call.host.handlers().Model(eHS_GetVariable, call.block.param1))(call);
    if (faulty) CutAnsweredArray(call, fault.kind == 2 ? CutArray::kNoStorage : CutArray::kElementZeroOnly);
  });
}

void Step(hostsim::Host& host, hostsim::AreaModel& areas, Form& form, LookupFault& fault, Input& in) {
  const std::u16string type = u"org.vintrel.";
  switch (in.Byte() % 5) {
    case 0: {
      hostsim::Pasteboard board;
      if (in.Byte() % 4 != 0) board.data[type + u"drag.srccodes"] = RandomCodes(in);
      if (in.Byte() % 2 == 0) board.data[type + u"planner.dragref"] = RandomBytes(in, 8);
      if (in.Byte() % 3 == 0) board.data[type + u"vn.object"] = RandomBytes(in, 12);
      if (in.Byte() % 3 == 0) board.data[u"tk.host.private.text.utf16"] = RandomBytes(in, 9);
      PlanRandomDrag(areas, in);
      areas.RunDragFromOutside(board);
      break;
    }
    case 1: {
      PlanRandomDrag(areas, in);
      const int16_t v = in.Position(300);
      const int16_t h = in.Position(700);
      areas.Press(*form.first, v, h, static_cast<int16_t>((in.Byte() % 4) << 8));
      areas.MoveTo(*form.first, static_cast<int16_t>(v + 3), static_cast<int16_t>(h + 3));
      areas.Release(*form.first);
      break;
    }
    case 2: {
      form.DragStateRoutines(in.Byte() % 2 == 0 ? *form.first : *form.second);
      break;
    }
    case 3:
      form.first->Send(17);
      form.first = form.MakeArea(kFirstRect, u"vFirst", {u"A", u"B"}, {u"A"}, {u"B"});
      break;
    default: {
      const uint8_t pick = in.Byte();
      if (pick % 5 == 4) {
        host.faults().ErrorOn(eHS_SetVariable, 1 + pick / 5 % 3, -108);
      } else {
        fault.nth = 1 + pick / 5 % 6;
        fault.kind = pick % 5;
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::KeepModuleMapped(VINTREL_MODULE);

  Input in(data, size);
  LookupFault fault;
  {
    hostsim::Host host;
    AnswerLookups(host, fault);
    host.journal().SetCapacity(8);
    auto& areas = host.AddModel<hostsim::AreaModel>();
    auto& language = host.FindModel<hostsim::LanguageModel>()->runtime();
    for (const char16_t* line :
         {u"ARRAY DATE(aD;3)", u"ARRAY TEXT(aT;3)", u"aD{1}:=!14/04/2021!", u"aD{2}:=!14/04/2021!",
          u"aD{3}:=!30/04/2021!", u"aT{1}:=\"Lunch\"", u"aT{2}:=\"Call\"", u"aT{3}:=\"Late\"", u"ARRAY DATE(aS;2)",
          u"ARRAY DATE(aE;2)", u"ARRAY TEXT(aB;2)", u"aS{1}:=!5/04/2021!", u"aE{1}:=!20/04/2021!",
          u"aS{2}:=!28/04/2021!", u"aB{1}:=\"Trip\"", u"aB{2}:=\"Open\""})
      language.Execute(line);
    areas.PlaceForm(in.Short(), in.Short());
    hostsim::Module& module = host.Load(VINTREL_MODULE);
    Form form(host, areas, module);
    form.first = form.MakeArea(kFirstRect, u"vFirst", {u"A", u"B"}, {u"A"}, {u"B"});
    form.second = form.MakeArea(kSecondRect, u"vSecond", {}, {u"_external", u"B"}, {u"A"});
    for (int n = 0; n < kMostSteps && !in.Empty(); ++n) Step(host, areas, form, fault, in);
    form.first->Send(17);
    form.second->Send(17);
    host.UnloadAll();
    const hostsim::TeardownReport report = host.Report();
    if (!report.Clean()) Fail(report.Text());
  }
  return 0;
}
