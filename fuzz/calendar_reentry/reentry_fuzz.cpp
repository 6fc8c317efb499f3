// Host code that calls the calendar back while the calendar is calling the host, through the
// loaded module. A calendar area bound to host arrays and its four popups sit in a form; the
// area's callback method, the popups' dialogs while they are open, and the host commands the
// plug-in runs (304, 684, the popups' 33 and 178) run a host program: a random series of calendar
// routines (the routine table's, with their parameters, most naming the same area or one of its
// popups), area and popup events (a deletion among them), callback changes and host arrays
// emptied. One input is a series of steps, each chosen by a byte, that make the calendar call
// the host: clicks and idle events, drags from outside (callback codes 8 and 7), updates,
// routines 24, 56 and 57, popup clicks (their dialogs), the area's deletion (code 2); a deleted
// area or popup is made again at the next step. Host code run inside a call of the module may
// also shut it down (-2): after the step the host forgets the areas, initialises the module
// again and makes them anew.
// No step may crash, read or write past what the host handed over, or leave anything behind once
// the objects are deleted and the module unloaded. The module stays mapped between inputs
// (KeptModule.h).
#include <cstdint>
#include <string>
#include <vector>

#include "../KeptModule.h"
#include "AreaModel.h"
#include "EnvironmentModel.h"
#include "FormsModel.h"
#include "Host.h"
#include "LanguageModel.h"
#include "MethodModel.h"
#include "Ownership.h"
#include "PasteboardModel.h"
#include "RoutineCall.h"
#include "VarValues.h"
#include "settings_forms.h"
#include "win32/user32.h"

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

constexpr int kMostSteps = 16;
constexpr int kMostHostCalls = 4;  // routines and events one host program makes
constexpr int kDeepestHostCode = 3;
constexpr PA_AreaRect kCalendarRect{0, 0, 300, 702};
// The popups' routines and their rectangles beside the calendar.
constexpr int32_t kPopupRoutines[] = {8, 12, 15, 19};
constexpr int kPopups = 4;

const char16_t* const kArrayNames[] = {u"aDates", u"aTexts", u"aTimes", u"aStarts", u"aEnds",
                                       u"aBanners", u"aIconDates", u"aIcons", u"aPictures", u""};
const char16_t* const kMethods[] = {u"mOnCalendar", u"mOther", u""};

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

class Run {
 public:
  Run(hostsim::Host& host, Input& in) : host_(host), in_(in) {}

  void SetUp() {
    host_.journal().SetCapacity(8);
    host_.AddModel<hostsim::EnvironmentModel>().answers().compiled = in_.Byte() % 2 == 0;
    calendar_forms::DefineCalendarForms(forms_);
    auto& methods = *host_.FindModel<hostsim::MethodModel>();
    const hostsim::HostRoutine callback = [this](hostsim::MethodCall& call) {
      HostProgram();
      call.ReturnLongint(in_.Byte() % 2);  // takes a drop or not
    };
    methods.AddMethod(u"mOnCalendar", 700, callback);
    methods.AddMethod(u"mOther", 701, callback);
    methods.AddCommand(304, u"Area name", [this](hostsim::MethodCall& call) {
      HostProgram();
      call.ReturnText(u"named");
    });
    methods.AddCommand(684, u"CURRENT METHOD NAME", [this](hostsim::MethodCall& call) {
      HostProgram();
      call.ReturnText(u"mFuzz");
    });
    methods.AddCommand(33, u"Current date", [this](hostsim::MethodCall& call) {
      HostProgram();
      call.ReturnDate(15, 4, 2021);
    });
    methods.AddCommand(178, u"Current time", [this](hostsim::MethodCall& call) {
      HostProgram();
      call.result->kind = eVK_Time;
      call.result->value.time = 37800;
    });
    for (const char16_t* line :
         {u"ARRAY DATE(aDates;2)", u"ARRAY TEXT(aTexts;2)", u"ARRAY LONGINT(aTimes;2)", u"aDates{1}:=!14/04/2021!",
          u"aDates{2}:=!01/04/2021!", u"aTexts{1}:=\"Lunch\"", u"aTexts{2}:=\"Call\"", u"aTimes{1}:=37800",
          u"ARRAY DATE(aStarts;1)", u"ARRAY DATE(aEnds;1)", u"ARRAY TEXT(aBanners;1)", u"aStarts{1}:=!16/04/2021!",
          u"aEnds{1}:=!12/04/2021!", u"aBanners{1}:=\"Trip\"", u"ARRAY DATE(aIconDates;1)", u"ARRAY LONGINT(aIcons;1)",
          u"aIconDates{1}:=!15/04/2021!", u"ARRAY LONGINT(aPictures;2)"})
      Language(line);
    areas_.PlaceForm(300, 200);
    window_ = tkwin::CreateTestWindow(1000, 700);
    module_ = &host_.Load(VINTREL_MODULE);
  }

  void TearDown() {
    if (calendar_ != nullptr && calendar_->reference() != 0) calendar_->Send(17);
    for (hostsim::PluginArea* popup : popups_)
      if (popup != nullptr && popup->reference() != 0) popup->Send(17);
    host_.UnloadAll();
    tkwin::DestroyTestWindow(window_);
    const hostsim::TeardownReport report = host_.Report();
    if (!report.Clean()) Fail(report.Text());
  }

  // One step of the input: whatever was deleted is made again, then something that makes the
  // calendar call the host.
  void Step() {
    MakeWhatIsMissing();
    switch (in_.Byte() % 10) {
      case 0: Click(); break;
      case 1: calendar_->Send(0); break;
      case 2: Drag(); break;
      case 3: Update(*calendar_); break;
      case 4: CalendarRoutine(24); break;
      case 5: CalendarRoutine(56); break;
      case 6: CalendarRoutine(57); break;
      case 7: ClickPopup(); break;
      case 8: calendar_->Send(17); break;
      default: HostProgram(); break;
    }
    if (shutDown_) StartAgain();
  }

 private:
  // The calendar and its popups, each made again once deleted; the calendar's host arrays, drag
  // codes and callback set by routines, as a host method would set them.
  void MakeWhatIsMissing() {
    if (calendar_ == nullptr || calendar_->reference() == 0) {
      calendar_ = &areas_.AddArea(*module_, 1, u"vCalendar" + std::u16string(1, u'a' + made_++ % 26), u"oCalendar",
                                  kCalendarRect);
      calendar_->PlaceInWindow(window_);
      calendar_->Send(16);
      const auto id = static_cast<int32_t>(calendar_->reference());
      Texts(28, id, {u"aDates", u"aTexts", u"", u"", u"", u"", u"aTimes"});
      Texts(29, id, {u"aStarts", u"aEnds", u"aBanners", u"", u"", u"", u"", u""});
      Texts(30, id, {u"aIconDates", u"aIcons", u""});
      Codes(47, id, 2, u"A");
      Codes(48, id, 1, u"_external");
      Codes(48, id, 2, u"A");
      Texts(39, id, {u"mOnCalendar"});
      Update(*calendar_);
    }
    for (int i = 0; i < kPopups; ++i) {
      if (popups_[i] != nullptr && popups_[i]->reference() != 0) continue;
      const int16_t left = static_cast<int16_t>(720 + 40 * i);
      popups_[i] = &areas_.AddArea(*module_, kPopupRoutines[i], u"vPopup" + std::u16string(1, u'a' + made_++ % 26),
                                   u"oPopup", PA_AreaRect{10, left, 40, static_cast<int16_t>(left + 30)});
      popups_[i]->PlaceInWindow(window_);
      popups_[i]->Send(16);
      popups_[i]->Send(6);
    }
  }

  // What host code does when the calendar calls it: a few routines and events on the same area
  // and its popups. Host code calls back only so deep.
  void HostProgram() {
    if (depth_ >= kDeepestHostCode) return;
    ++depth_;
    const int calls = in_.Byte() % (kMostHostCalls + 1);
    for (int n = 0; n < calls && !in_.Empty(); ++n) {
      switch (in_.Byte() % 8) {
        case 0:
        case 1:
        case 2: TableRoutine(); break;
        case 3: AreaEvent(); break;
        case 4: PopupEvent(); break;
        case 5: Texts(39, CalendarId(), {kMethods[in_.Byte() % 3]}); break;
        case 6: EmptyOrFillArrays(); break;
        default:
          if (in_.Byte() % 8 == 0 && host_.callDepth() > 0) {
            module_->Deinitialise();
            shutDown_ = true;
          } else {
            ClickPopup();
          }
          break;
      }
    }
    --depth_;
  }

  // After a shut-down the module's areas are gone: the host forgets them and initialises the
  // module again, as it would when the module is loaded anew.
  void StartAgain() {
    shutDown_ = false;
    if (calendar_ != nullptr) calendar_->SetReference(0);
    for (hostsim::PluginArea* popup : popups_)
      if (popup != nullptr) popup->SetReference(0);
    module_->Initialise(-1, hostsim::kDefaultHostVersion, hostsim::InitLayout::Current64);
  }

  int32_t CalendarId() const { return calendar_ != nullptr ? static_cast<int32_t>(calendar_->reference()) : 0; }

  // Parameter 1 of a routine: mostly the calendar or a popup, sometimes nothing, a made-up
  // reference or the areas routine 3 may have made.
  int32_t Object() {
    switch (in_.Byte() % 8) {
      case 0: return 0;
      case 1: return in_.Long();
      case 2: return CalendarId() + 1 + in_.Byte() % 3;
      case 3:
      case 4: {
        const hostsim::PluginArea* popup = popups_[in_.Byte() % kPopups];
        return popup != nullptr ? static_cast<int32_t>(popup->reference()) : 0;
      }
      default: return CalendarId();
    }
  }

  std::u16string Text() {
    if (in_.Byte() % 2 == 0) return kArrayNames[in_.Byte() % (sizeof kArrayNames / sizeof kArrayNames[0])];
    std::u16string text(in_.Byte() % 8, u' ');
    for (char16_t& unit : text) unit = in_.Byte() % 3 == 0 ? static_cast<char16_t>(in_.Short()) : u'a' + in_.Byte() % 26;
    return text;
  }

  // A routine of the table (not the popups' area procedures), its parameters in their forms.
  void TableRoutine() {
    const Declared& routine = kDeclared[in_.Byte() % (sizeof kDeclared / sizeof kDeclared[0])];
    const int32_t number = routine.number;
    if (number == 8 || number == 12 || number == 15 || number == 19) return;
    const std::string forms = routine.parameters;
    hostsim::RoutineCall call(host_);
    std::vector<int> variables;
    for (size_t i = 0; i < forms.size(); ++i) {
      switch (forms[i]) {
        case 'l': call.AddLong(i == 0 ? Object() : in_.Long()); break;
        case 'i':
        case 'b': call.AddShort(in_.Integer()); break;
        case 'd': {
          const int16_t day = in_.Between(0, 32);
          const int16_t month = in_.Between(0, 13);
          const int16_t year = in_.Between(2019, 2023);
          call.AddDate(day, month, year);
          break;
        }
        case 't': call.AddText(Text()); break;
        case 'v': {
          const uint8_t kinds[] = {eVK_ArrayDate, eVK_ArrayLongint, eVK_ArrayText, eVK_ArrayInteger};
          variables.push_back(call.AddVariable(
              hostsim::EmptyValue(host_, kinds[in_.Byte() % 4], in_.Byte() % 4, hostsim::kHostOwner)));
          break;
        }
        default: Fail("a parameter form the routine table does not use");
      }
    }
    call.ExpectResult(number == 57 ? hostsim::ResultType::Picture
                                   : number == 3 || number == 4 || number == 26 ? hostsim::ResultType::Long
                                                                                : hostsim::ResultType::None);
    module_->Call(number, call);
    for (int index : variables) {
      const PA_VarBlock value = call.VariableAt(index);
      hostsim::HandOverValue(host_, value);
      hostsim::ReleaseValue(host_, value, hostsim::kHostOwner);
    }
  }

  void AreaEvent() {
    if (calendar_ == nullptr || calendar_->reference() == 0) return;
    static const int16_t kEvents[] = {0, 1, 6, 17, 25, 29, 71, 72, 86};
    const int16_t event = kEvents[in_.Byte() % (sizeof kEvents / sizeof kEvents[0])];
    if (event == 6) {
      Update(*calendar_);
      return;
    }
    hostsim::AreaEventInput input;
    input.vertical = static_cast<int16_t>(in_.Byte() * 2);
    input.horizontal = static_cast<int16_t>(in_.Byte() * 3);  // read after the vertical
    calendar_->Send(event, input);
  }

  void PopupEvent() {
    hostsim::PluginArea* popup = popups_[in_.Byte() % kPopups];
    if (popup == nullptr || popup->reference() == 0) return;
    popup->Send(in_.Byte() % 2 == 0 ? 17 : 6);
  }

  // A click inside a popup opens its dialog (the picture popup's only with pictures): while it
  // is open the host runs a host program, then accepts or cancels it.
  void ClickPopup() {
    hostsim::PluginArea* popup = popups_[in_.Byte() % kPopups];
    if (popup == nullptr || popup->reference() == 0) return;
    const bool accept = in_.Byte() % 2 == 0;
    forms_.ScriptNextDialog({hostsim::ScriptStep::Run([this] { HostProgram(); }),
                             accept ? hostsim::ScriptStep::Validate() : hostsim::ScriptStep::Cancel()});
    hostsim::AreaEventInput click;
    click.vertical = static_cast<int16_t>(popup->rect().top + 5);
    click.horizontal = static_cast<int16_t>(popup->rect().left + 5);
    popup->Send(1, click);
  }

  // Host arrays emptied or filled again while the area reads them.
  void EmptyOrFillArrays() {
    static const std::vector<std::u16string> kChanges[] = {
        {u"ARRAY DATE(aDates;0)"},
        {u"ARRAY TEXT(aTexts;5)"},
        {u"ARRAY DATE(aStarts;0)"},
        {u"ARRAY DATE(aDates;3)", u"aDates{3}:=!30/04/2021!"},
        {u"ARRAY LONGINT(aIcons;0)"},
        {u"ARRAY LONGINT(aPictures;2)", u"aPictures{1}:=1"}};
    for (const std::u16string& line : kChanges[in_.Byte() % (sizeof kChanges / sizeof kChanges[0])]) Language(line);
  }

  void Click() {
    const auto v = static_cast<int16_t>(in_.Byte() % (kCalendarRect.bottom + 4));
    const auto h = static_cast<int16_t>(in_.Short() % (kCalendarRect.right + 4));
    const int16_t modifiers = in_.Byte() % 2 == 0 ? 0 : 0x200;
    areas_.Click(*calendar_, v, h, modifiers);
  }

  // A drag from outside without codes: the drop test asks the callback (8), the drop tells it (7).
  void Drag() {
    hostsim::DragPlan plan;
    const int points = 1 + in_.Byte() % 3;
    for (int i = 0; i < points; ++i) {
      const auto v = static_cast<int16_t>(in_.Byte() % 320);
      const auto h = static_cast<int16_t>(in_.Short() % 720);
      plan.path.emplace_back(v, h);
    }
    areas_.PlanDrag(plan);
    areas_.RunDragFromOutside(hostsim::Pasteboard{});
  }

  void Update(hostsim::PluginArea& area) {
    hostsim::AreaEventInput input;
    input.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(area.deviceContext()));
    area.Send(6, input);
  }

  void CalendarRoutine(int32_t routine) {
    hostsim::RoutineCall call(host_);
    call.AddLong(CalendarId());
    if (routine == 56) {
      call.AddShort(static_cast<int16_t>(in_.Short() % 720));
      call.AddShort(static_cast<int16_t>(in_.Byte() + 20));
    }
    call.ExpectResult(routine == 57 ? hostsim::ResultType::Picture : hostsim::ResultType::None);
    module_->Call(routine, call);
  }

  void Texts(int32_t routine, int32_t id, const std::vector<std::u16string>& texts) {
    hostsim::RoutineCall call(host_);
    call.AddLong(id);
    for (const std::u16string& text : texts) call.AddText(text);
    module_->Call(routine, call);
  }

  // Routine 47 or 48 with the list and one code.
  void Codes(int32_t routine, int32_t id, int16_t list, const char16_t* code) {
    hostsim::RoutineCall call(host_);
    call.AddLong(id);
    call.AddShort(list);
    call.AddText(code);
    for (int i = 0; i < 9; ++i) call.AddText(u"");
    module_->Call(routine, call);
  }

  void Language(const std::u16string& statement) {
    host_.FindModel<hostsim::LanguageModel>()->runtime().Execute(statement);
  }

  hostsim::Host& host_;
  Input& in_;
  hostsim::AreaModel& areas_ = host_.AddModel<hostsim::AreaModel>();
  hostsim::FormsModel& forms_ = host_.AddModel<hostsim::FormsModel>();
  hostsim::Module* module_ = nullptr;
  HWND window_ = nullptr;
  hostsim::PluginArea* calendar_ = nullptr;
  hostsim::PluginArea* popups_[kPopups] = {};
  int made_ = 0;
  int depth_ = 0;
  bool shutDown_ = false;  // a shut-down was sent during the step
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::KeepModuleMapped(VINTREL_MODULE);
  Input in(data, size);
  {
    hostsim::Host host;
    Run run(host, in);
    run.SetUp();
    for (int n = 0; n < kMostSteps && !in.Empty(); ++n) run.Step();
    run.TearDown();
  }
  return 0;
}
