// Host forms run as modal dialogs (-200 to -203 and the form-variable selectors of the dialog
// family). A test defines forms (named variables and objects) and gives the next dialog a script:
// steps that set variables, press buttons, and end by validating or cancelling. Each
// PA_ModalDialog call runs the script up to its next button, validation or cancellation.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Model.h"
#include "PluginRecords.h"
#include "win32/gdi32.h"

namespace hostsim {

class Host;
struct CallContext;

// One form variable: its kind and the value of that kind (arrays from element 1; element 0 is
// kept and unused). Longint and time arrays both keep their elements in longs.
struct FormValue {
  uint8_t kind = eVK_Longint;
  int32_t longint = 0;
  double real = 0;
  std::u16string text;
  PA_VarDate date{0, 0, 0};
  int32_t time = 0;
  HostPicture picture = nullptr;
  std::vector<int32_t> longs{0};
  std::vector<double> reals{0};
  std::vector<std::u16string> texts{u""};
  std::vector<HostPicture> pictures{nullptr};
  std::vector<int16_t> integers{0};
  std::vector<PA_VarDate> dates{PA_VarDate{0, 0, 0}};

  static FormValue Long(int32_t v) { FormValue f; f.kind = eVK_Longint; f.longint = v; return f; }
  static FormValue Real(double v) { FormValue f; f.kind = eVK_Real; f.real = v; return f; }
  static FormValue Text(std::u16string v) { FormValue f; f.kind = eVK_Text; f.text = std::move(v); return f; }
  static FormValue Date(int16_t d, int16_t m, int16_t y) { FormValue f; f.kind = eVK_Date; f.date = {d, m, y}; return f; }
  static FormValue Time(int32_t v) { FormValue f; f.kind = eVK_Time; f.time = v; return f; }
  // Arrays of elements 1 to n.
  static FormValue Longs(std::vector<int32_t> v, uint8_t kind = eVK_ArrayLongint) {  // 16 or 32
    FormValue f; f.kind = kind; f.longs.insert(f.longs.end(), v.begin(), v.end()); return f;
  }
  static FormValue Reals(std::vector<double> v) {
    FormValue f; f.kind = eVK_ArrayReal; f.reals.insert(f.reals.end(), v.begin(), v.end()); return f;
  }
  static FormValue Integers(std::vector<int16_t> v) {
    FormValue f; f.kind = eVK_ArrayInteger; f.integers.insert(f.integers.end(), v.begin(), v.end()); return f;
  }
  static FormValue Dates(std::vector<PA_VarDate> v) {
    FormValue f; f.kind = eVK_ArrayDate; f.dates.insert(f.dates.end(), v.begin(), v.end()); return f;
  }
  static FormValue Texts(std::vector<std::u16string> v) {
    FormValue f; f.kind = eVK_ArrayText; f.texts.insert(f.texts.end(), v.begin(), v.end()); return f;
  }
};

struct FormObject {
  std::u16string title;
  bool visible = true;
  bool enabled = true;
  bool enterable = true;
};

struct FormDefinition {
  std::map<std::u16string, FormValue> variables;
  std::map<std::u16string, FormObject> objects;
};

// One step of a dialog script.
struct ScriptStep {
  enum class Kind { Set, Press, Validate, Cancel, Run } kind = Kind::Press;
  std::u16string name;  // the variable set, or the button pressed (Validate, Cancel: optional)
  FormValue value;
  std::function<void()> action;  // Run: what the test does

  static ScriptStep Set(std::u16string name, FormValue value) { return {Kind::Set, std::move(name), std::move(value), {}}; }
  static ScriptStep Press(std::u16string button) { return {Kind::Press, std::move(button), {}, {}}; }
  static ScriptStep Validate(std::u16string button = u"bValidate") { return {Kind::Validate, std::move(button), {}, {}}; }
  static ScriptStep Cancel(std::u16string button = u"bCancel") { return {Kind::Cancel, std::move(button), {}, {}}; }
  // Runs the action inside the modal step, before the step answers, as the host handles its
  // own events (area events, method calls) while a dialog is open; the script then goes on,
  // unless the action closed the dialog: the step then answers cancelled.
  static ScriptStep Run(std::function<void()> action) { return {Kind::Run, {}, {}, std::move(action)}; }
};

// What a module asked for when it opened a dialog's form (-201), beyond form and title.
struct DialogOpening {
  int16_t rect[4] = {0, 0, 0, 0};  // the window: top, left, bottom, right (all 0: the form's size)
  int16_t placement = 0;           // param3
  int16_t windowKind = 0;          // the short value
  uint8_t windowType = 0;          // option 1
  uint8_t option2 = 0;
  int32_t code = 0;                // the long value
};

struct Dialog {
  int owner = 0;
  std::u16string form;
  std::u16string title;
  DialogOpening opening;
  bool open = false;
  bool closed = false;
  std::map<std::u16string, FormValue> variables;
  std::map<std::u16string, FormObject> objects;
  std::vector<ScriptStep> script;
  size_t nextStep = 0;
  int updateDepth = 0;
  int64_t userData = 0;
  int16_t page = 1;
  HWND window = nullptr;
  std::vector<std::map<std::u16string, FormValue>> saved;
  std::vector<int32_t> calls;  // every selector that named this dialog, in order
  std::vector<int16_t> answers;  // what each modal step answered
};

class FormsModel : public Model {
 public:
  FormsModel() = default;
  FormsModel(const FormsModel&) = delete;
  FormsModel& operator=(const FormsModel&) = delete;
  ~FormsModel() override;

  void Attach(Host& host) override;
  std::vector<Leak> Leaks() const override;
  std::vector<Problem> Problems() const override { return problems_; }

  void DefineForm(const std::u16string& name, FormDefinition form) { forms_[name] = std::move(form); }
  // The script of the next dialog that opens (queued: one per dialog).
  void ScriptNextDialog(std::vector<ScriptStep> steps) { scripts_.push_back(std::move(steps)); }
  // Every dialog asked for, in order (closed ones stay for inspection).
  std::vector<const Dialog*> dialogs() const;

 private:
  Dialog* Find(const void* reference);
  FormValue* Variable(CallContext& c, Dialog& d, uint8_t kindIfNew, bool create);

  void Open(CallContext& c, Dialog& d);
  void Modal(CallContext& c, Dialog& d);
  void Close(CallContext& c, Dialog& d);

  std::map<std::u16string, FormDefinition> forms_;
  std::deque<std::vector<ScriptStep>> scripts_;
  std::vector<std::unique_ptr<Dialog>> dialogs_;
  std::vector<Problem> problems_;
};

}  // namespace hostsim
