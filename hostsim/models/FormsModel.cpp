#include "FormsModel.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "Host.h"
#include "HostErrors.h"
#include "HostSelectors.h"
#include "HostWindows.h"
#include "TextBuffers.h"
#include "Unaligned.h"
#include "VarValues.h"

namespace hostsim {

using tkpa::StoreAt;

namespace {

constexpr int kDialogWidth = 400;
constexpr int kDialogHeight = 300;

int64_t HandleValue(const void* handle) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(handle));
}
void* ValueHandle(int64_t value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }

// An element index from 1; arrays grow to hold a new last element.
template <typename T>
T* Element(std::vector<T>& elements, int64_t index, bool grow) {
  if (index < 1 || index > 32767) return nullptr;
  const size_t i = static_cast<size_t>(index);
  if (i >= elements.size()) {
    if (!grow) return nullptr;
    elements.resize(i + 1);
  }
  return &elements[i];
}

size_t ArrayCount(const FormValue& v) {
  switch (v.kind) {
    case eVK_ArrayLongint:
    case eVK_ArrayTime: return v.longs.size() - 1;
    case eVK_ArrayReal: return v.reals.size() - 1;
    case eVK_ArrayText: return v.texts.size() - 1;
    case eVK_ArrayPicture: return v.pictures.size() - 1;
    case eVK_ArrayInteger: return v.integers.size() - 1;
    case eVK_ArrayDate: return v.dates.size() - 1;
    default: return 0;
  }
}

// A form array as a host array record owned by the caller, laid out as the variable store lays
// out its arrays (elements 0 to n in one handle; texts are new strings of the caller's).
PA_VarBlock ArrayRecord(Host& host, const FormValue& v, int owner) {
  const int32_t count = static_cast<int32_t>(ArrayCount(v));
  PA_VarBlock record = EmptyValue(host, v.kind, count, owner);
  auto* data = reinterpret_cast<unsigned char*>(record.value.array.elements != nullptr ? *record.value.array.elements : nullptr);
  if (data == nullptr) return record;
  const size_t size = static_cast<size_t>(ArrayElementSize(v.kind));
  for (int32_t i = 1; i <= count; ++i) {
    unsigned char* element = data + static_cast<size_t>(i) * size;
    switch (v.kind) {
      case eVK_ArrayLongint:
      case eVK_ArrayTime: StoreAt(element, v.longs[static_cast<size_t>(i)]); break;
      case eVK_ArrayReal: StoreAt(element, v.reals[static_cast<size_t>(i)]); break;
      case eVK_ArrayInteger: StoreAt(element, v.integers[static_cast<size_t>(i)]); break;
      case eVK_ArrayDate: StoreAt(element, v.dates[static_cast<size_t>(i)]); break;
      case eVK_ArrayText: StoreAt(element, host.strings().Create(v.texts[static_cast<size_t>(i)], owner)); break;
      default: break;
    }
  }
  return record;
}

bool AnsweredAsArray(uint8_t kind) {
  switch (kind) {
    case eVK_ArrayReal:
    case eVK_ArrayInteger:
    case eVK_ArrayLongint:
    case eVK_ArrayDate:
    case eVK_ArrayTime:
    case eVK_ArrayText: return true;
    default: return false;
  }
}

}  // namespace

FormsModel::~FormsModel() {
  for (auto& d : dialogs_)
    if (d->window != nullptr) DestroyHostWindow(d->window);
}

std::vector<const Dialog*> FormsModel::dialogs() const {
  std::vector<const Dialog*> all;
  for (const auto& d : dialogs_) all.push_back(d.get());
  return all;
}

std::vector<Leak> FormsModel::Leaks() const {
  std::vector<Leak> leaks;
  for (const auto& d : dialogs_)
    if (!d->closed)
      leaks.push_back({d->owner, "dialog",
                       d->form.empty() ? "never opened" : std::string(d->form.begin(), d->form.end())});
  return leaks;
}

Dialog* FormsModel::Find(const void* reference) {
  for (auto& d : dialogs_)
    if (d.get() == reference && !d->closed) return d.get();
  return nullptr;
}

FormValue* FormsModel::Variable(CallContext& c, Dialog& d, uint8_t kindIfNew, bool create) {
  const std::u16string name = ReadTextBuffer(c.block.text2);
  auto found = d.variables.find(name);
  if (found == d.variables.end()) {
    if (!create || name.empty()) {
      c.block.error = kHostBadReference;
      return nullptr;
    }
    FormValue fresh;
    fresh.kind = kindIfNew;
    found = d.variables.emplace(name, fresh).first;
  }
  return &found->second;
}

void FormsModel::Open(CallContext& c, Dialog& d) {
  const std::u16string form = ReadTextBuffer(c.block.text1);
  const auto found = forms_.find(form);
  if (d.open || found == forms_.end()) {
    c.block.param1 = 0;
    c.block.error = kHostBadReference;
    return;
  }
  d.form = form;
  d.title = ReadTextBuffer(c.block.text2);
  // The window rectangle is an 8-byte cell of the module's, read during the call.
  if (const void* cell = ValueHandle(c.block.param2)) std::memcpy(d.opening.rect, cell, sizeof d.opening.rect);
  d.opening.placement = static_cast<int16_t>(c.block.param3);
  d.opening.windowKind = c.block.shortValue;
  d.opening.windowType = c.block.option1;
  d.opening.option2 = c.block.option2;
  d.opening.code = c.block.longValue;
  // The form's variables, except those the module set on the dialog before opening it.
  std::map<std::u16string, FormValue> variables = found->second.variables;
  for (auto& [name, value] : d.variables) variables[name] = std::move(value);
  d.variables = std::move(variables);
  d.objects = found->second.objects;
  if (!scripts_.empty()) {
    d.script = std::move(scripts_.front());
    scripts_.pop_front();
  }
  d.window = CreateHostWindow(kDialogWidth, kDialogHeight);
  d.open = true;
  c.block.param1 = 1;
}

void FormsModel::Modal(CallContext& c, Dialog& d) {
  HostCallBlock& b = c.block;
  if (!d.open) {
    b.option1 = 1;
    problems_.push_back({c.caller(), "modal step of a dialog that is not open"});
    return;
  }
  while (d.nextStep < d.script.size()) {
    const ScriptStep& step = d.script[d.nextStep++];
    switch (step.kind) {
      case ScriptStep::Kind::Set:
        d.variables[step.name] = step.value;
        continue;
      case ScriptStep::Kind::Press:
        WriteTextBuffer(b.text2, step.name);
        d.answers.push_back(0);
        return;
      case ScriptStep::Kind::Validate:
        WriteTextBuffer(b.text2, step.name);
        b.option2 = 1;
        d.answers.push_back(1);
        return;
      case ScriptStep::Kind::Cancel:
        WriteTextBuffer(b.text2, step.name);
        b.option1 = 1;
        d.answers.push_back(2);
        return;
      case ScriptStep::Kind::Run: {
        // A copy: the action may call the host again and change this dialog's script.
        const std::function<void()> action = step.action;
        if (action) action();
        if (!d.open) {
          // Closed by what the action ran: no button of it can be pressed any more, and the
          // step ends the module's loop as a dialog gone answers it.
          b.option1 = 1;
          d.answers.push_back(2);
          return;
        }
        continue;
      }
    }
  }
  // A dialog whose script ran out is cancelled, so a module's loop always ends.
  b.option1 = 1;
  d.answers.push_back(2);
  problems_.push_back({c.caller(), "dialog script ran out"});
}

void FormsModel::Close(CallContext& c, Dialog& d) {
  if (d.updateDepth != 0)
    problems_.push_back({c.caller(), "dialog closed inside a variable update"});
  if (d.window != nullptr) DestroyHostWindow(d.window);
  d.window = nullptr;
  d.open = false;
  d.closed = true;
}

void FormsModel::Attach(Host& host) {
  auto& h = host.handlers();
  h.Register(eHS_NewDialog, [this](CallContext& c) {
    auto dialog = std::make_unique<Dialog>();
    dialog->owner = c.caller();
    dialog->calls.push_back(c.selector);
    c.block.param1 = HandleValue(dialog.get());
    dialogs_.push_back(std::move(dialog));
  });

  // Selectors that name the dialog in param1 (or, for the two below, elsewhere).
  using Body = std::function<void(CallContext&, Dialog&)>;
  auto on = [this, &h](int32_t selector, Body body) {
    h.Register(selector, [this, selector, body](CallContext& c) {
      const void* reference = selector == eHS_OpenDialog           ? ValueHandle(c.block.param4)
                              : selector == eHS_DialCancelValidate ? c.block.handle
                                                                   : ValueHandle(c.block.param1);
      Dialog* d = Find(reference);
      if (d == nullptr) {
        c.block.error = kHostBadReference;
        if (selector == eHS_ModalDialog) c.block.option1 = 1;  // ends the module's loop
        return;
      }
      d->calls.push_back(selector);
      body(c, *d);
    });
  };

  on(eHS_OpenDialog, [this](CallContext& c, Dialog& d) { Open(c, d); });
  on(eHS_ModalDialog, [this](CallContext& c, Dialog& d) { Modal(c, d); });
  on(eHS_CloseDialog, [this](CallContext& c, Dialog& d) { Close(c, d); });
  on(eHS_DialDisposeEmptyDialog, [this](CallContext& c, Dialog& d) { Close(c, d); });
  on(eHS_DialBeginUpdateVariables, [](CallContext&, Dialog& d) { ++d.updateDepth; });
  on(eHS_DialEndUpdateVariables, [this](CallContext& c, Dialog& d) {
    if (d.updateDepth == 0) problems_.push_back({c.caller(), "variable update ended twice"});
    else --d.updateDepth;
  });
  on(eHS_DialWindowFromDial, [](CallContext& c, Dialog& d) { c.block.param2 = HandleValue(d.window); });
  h.Register(eHS_DialFromWindow, [this](CallContext& c) {
    for (auto& d : dialogs_)
      if (!d->closed && d->window != nullptr && HandleValue(d->window) == c.block.param2) {
        c.block.param1 = HandleValue(d.get());
        return;
      }
    c.block.error = kHostBadReference;
  });
  on(eHS_DialSetUserData, [](CallContext& c, Dialog& d) { d.userData = c.block.param2; });
  on(eHS_DialGetUserData, [](CallContext& c, Dialog& d) { c.block.param2 = d.userData; });
  on(eHS_DialGotoPage, [](CallContext& c, Dialog& d) { d.page = static_cast<int16_t>(c.block.param2); });
  on(eHS_DialGetCurrentPage, [](CallContext& c, Dialog& d) { c.block.param2 = d.page; });
  on(eHS_DialSaveVariables, [](CallContext& c, Dialog& d) {
    d.saved.push_back(d.variables);
    c.block.param2 = static_cast<int64_t>(d.saved.size());
  });
  on(eHS_DialRestoreVariables, [](CallContext& c, Dialog& d) {
    const int64_t token = c.block.param2;
    if (token < 1 || token > static_cast<int64_t>(d.saved.size())) {
      c.block.error = kHostBadReference;
      return;
    }
    d.variables = d.saved[static_cast<size_t>(token - 1)];
  });
  on(eHS_DialCancelValidate, [](CallContext& c, Dialog& d) {
    d.script.insert(d.script.begin() + static_cast<std::ptrdiff_t>(d.nextStep),
                    c.block.param2 != 0 ? ScriptStep::Validate(u"") : ScriptStep::Cancel(u""));
  });

  // Objects.
  auto object = [](CallContext& c, Dialog& d) -> FormObject* {
    const auto found = d.objects.find(ReadTextBuffer(c.block.text2));
    if (found == d.objects.end()) {
      c.block.error = kHostBadReference;
      return nullptr;
    }
    return &found->second;
  };
  on(eHS_DialSetEnable, [object](CallContext& c, Dialog& d) {
    if (FormObject* o = object(c, d)) o->enabled = c.block.option1 != 0;
  });
  on(eHS_DialSetEnterable, [object](CallContext& c, Dialog& d) {
    if (FormObject* o = object(c, d)) o->enterable = c.block.option1 != 0;
  });
  on(eHS_DialShowHideObject, [object](CallContext& c, Dialog& d) {
    if (FormObject* o = object(c, d)) o->visible = c.block.param2 != 0;
  });
  on(eHS_DialSetObjectTitle, [object](CallContext& c, Dialog& d) {
    if (FormObject* o = object(c, d)) o->title = ReadTextBuffer(c.block.text1);
  });

  // Scalar variables.
  on(eHS_DialGetLong, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Longint, false)) c.block.longValue = v->longint;
  });
  on(eHS_DialSetLong, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Longint, true)) *v = FormValue::Long(c.block.longValue);
  });
  on(eHS_DialGetReal, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Real, false)) c.block.real = v->real;
  });
  on(eHS_DialSetReal, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Real, true)) *v = FormValue::Real(c.block.real);
  });
  on(eHS_DialGetString, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Text, false)) WriteTextBuffer(c.block.text1, v->text);
  });
  on(eHS_DialSetString, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Text, true)) *v = FormValue::Text(ReadTextBuffer(c.block.text1));
  });
  on(eHS_DialGetText, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Text, false))
      c.block.unistring = c.host.strings().Create(v->text, c.caller());
  });
  on(eHS_DialSetText, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Text, true))
      *v = FormValue::Text(c.host.strings().Text(c.block.unistring));
  });
  on(eHS_DialGetDate, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Date, false)) {
      c.block.day = v->date.day;
      c.block.month = v->date.month;
      c.block.year = v->date.year;
    }
  });
  on(eHS_DialSetDate, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Date, true))
      *v = FormValue::Date(c.block.day, c.block.month, c.block.year);
  });
  on(eHS_DialGetTime, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Time, false)) c.block.longValue = v->time;
  });
  on(eHS_DialSetTime, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Time, true)) *v = FormValue::Time(c.block.longValue);
  });
  on(eHS_DialSetPicture, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Picture, true)) {
      v->kind = eVK_Picture;
      v->picture = c.block.picture;
    }
  });
  on(eHS_DialGetVariable, [this](CallContext& c, Dialog& d) {
    auto* out = static_cast<PA_VarBlock*>(c.block.handle);
    FormValue* v = Variable(c, d, eVK_Undefined, false);
    if (out == nullptr) return;
    std::memset(out, 0, sizeof *out);
    out->kind = eVK_Undefined;  // a name the form does not have
    if (v == nullptr) return;
    out->kind = v->kind;
    switch (v->kind) {
      case eVK_Longint: out->value.longint = v->longint; break;
      case eVK_Real: out->value.real = v->real; break;
      case eVK_Date: out->value.date = v->date; break;
      case eVK_Time: out->value.time = v->time; break;
      case eVK_Text: out->value.text = c.host.strings().Create(v->text, c.caller()); break;
      default:
        // Arrays as records the module owns, as -19 answers process arrays; pictures are read
        // element-wise.
        if (AnsweredAsArray(v->kind)) {
          const PA_VarBlock record = ArrayRecord(c.host, *v, c.caller());
          std::memcpy(out, &record, sizeof record);
        } else {
          out->kind = eVK_Undefined;
        }
        break;
    }
  });
  // The host takes over what the record holds on every answer, as when a variable is set: the
  // module cannot tell a refusal (a closed dialog, no name, a kind the form cannot take) from a
  // success, since the layer clears the error of this call.
  h.Register(eHS_DialSetVariable, [this](CallContext& c) {
    const auto* in = static_cast<const PA_VarBlock*>(c.block.handle);
    if (in == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    PA_VarBlock record;
    std::memcpy(&record, in, sizeof record);
    Dialog* d = Find(ValueHandle(c.block.param1));
    FormValue* v = nullptr;
    if (d == nullptr) {
      c.block.error = kHostBadReference;
    } else {
      d->calls.push_back(c.selector);
      v = Variable(c, *d, record.kind, true);
    }
    if (v != nullptr) {
      switch (record.kind) {
        case eVK_Longint: *v = FormValue::Long(record.value.longint); break;
        case eVK_Real: *v = FormValue::Real(record.value.real); break;
        case eVK_Date: *v = FormValue::Date(record.value.date.day, record.value.date.month, record.value.date.year); break;
        case eVK_Time: *v = FormValue::Time(record.value.time); break;
        case eVK_Text: *v = FormValue::Text(c.host.strings().Text(record.value.text)); break;
        default: c.block.error = kHostBadReference; break;
      }
    }
    ReleaseValue(c.host, record, c.caller());
  });

  // Arrays.
  auto newArray = [this](uint8_t kind) {
    return [this, kind](CallContext& c, Dialog& d) {
      if (FormValue* v = Variable(c, d, kind, true)) {
        *v = FormValue();
        v->kind = kind;
      }
    };
  };
  on(eHS_DialNewArrayLong, newArray(eVK_ArrayLongint));
  on(eHS_DialNewArrayReal, newArray(eVK_ArrayReal));
  on(eHS_DialNewArrayText, newArray(eVK_ArrayText));
  on(eHS_DialNewArrayString, newArray(eVK_ArrayText));
  on(eHS_DialNewArrayPicture, newArray(eVK_ArrayPicture));
  auto array = [this](CallContext& c, Dialog& d, uint8_t kind) -> FormValue* {
    FormValue* v = Variable(c, d, kind, false);
    if (v != nullptr && v->kind != kind) {
      c.block.error = kHostBadReference;
      return nullptr;
    }
    return v;
  };
  on(eHS_DialSetArrayLong, [array](CallContext& c, Dialog& d) {
    if (FormValue* v = array(c, d, eVK_ArrayLongint))
      if (int32_t* e = Element(v->longs, c.block.param2, true)) *e = static_cast<int32_t>(c.block.param3);
  });
  on(eHS_DialGetArrayLong, [array](CallContext& c, Dialog& d) {
    if (FormValue* v = array(c, d, eVK_ArrayLongint))
      if (int32_t* e = Element(v->longs, c.block.param2, false)) c.block.param3 = *e;
  });
  on(eHS_DialSetArrayReal, [array](CallContext& c, Dialog& d) {
    if (FormValue* v = array(c, d, eVK_ArrayReal))
      if (double* e = Element(v->reals, c.block.param2, true)) *e = c.block.real;
  });
  on(eHS_DialGetArrayReal, [array](CallContext& c, Dialog& d) {
    if (FormValue* v = array(c, d, eVK_ArrayReal))
      if (double* e = Element(v->reals, c.block.param2, false)) c.block.real = *e;
  });
  on(eHS_DialSetArrayString, [array](CallContext& c, Dialog& d) {
    if (FormValue* v = array(c, d, eVK_ArrayText))
      if (std::u16string* e = Element(v->texts, c.block.param2, true)) *e = ReadTextBuffer(c.block.text1);
  });
  on(eHS_DialGetArrayString, [array](CallContext& c, Dialog& d) {
    if (FormValue* v = array(c, d, eVK_ArrayText))
      if (std::u16string* e = Element(v->texts, c.block.param2, false)) WriteTextBuffer(c.block.text1, *e);
  });
  on(eHS_DialSetArrayText, [array](CallContext& c, Dialog& d) {
    if (FormValue* v = array(c, d, eVK_ArrayText))
      if (std::u16string* e = Element(v->texts, c.block.param2, true))
        *e = c.host.strings().Text(c.block.unistring);
  });
  on(eHS_DialGetArrayText, [array](CallContext& c, Dialog& d) {
    if (FormValue* v = array(c, d, eVK_ArrayText))
      if (std::u16string* e = Element(v->texts, c.block.param2, false))
        c.block.unistring = c.host.strings().Create(*e, c.caller());
  });
  on(eHS_DialSetArrayPicture, [array](CallContext& c, Dialog& d) {
    if (FormValue* v = array(c, d, eVK_ArrayPicture))
      if (HostPicture* e = Element(v->pictures, c.block.param2, true)) *e = c.block.picture;
  });
  on(eHS_DialGetArraySize, [this](CallContext& c, Dialog& d) {
    if (FormValue* v = Variable(c, d, eVK_Undefined, false))
      c.block.param2 = static_cast<int64_t>(ArrayCount(*v));
  });
  on(eHS_DialDeleteArrayElements, [this](CallContext& c, Dialog& d) {
    FormValue* v = Variable(c, d, eVK_Undefined, false);
    const int64_t position = c.block.param2, count = c.block.param3;
    if (v == nullptr) return;
    const int64_t size = static_cast<int64_t>(ArrayCount(*v));
    if (position < 1 || count < 0 || position > size) {
      c.block.error = kHostBadReference;
      return;
    }
    const auto erase = [&](auto& elements) {
      const auto first = elements.begin() + position;
      elements.erase(first, first + std::min(count, size - position + 1));
    };
    switch (v->kind) {
      case eVK_ArrayLongint:
      case eVK_ArrayTime: erase(v->longs); break;
      case eVK_ArrayReal: erase(v->reals); break;
      case eVK_ArrayText: erase(v->texts); break;
      case eVK_ArrayPicture: erase(v->pictures); break;
      case eVK_ArrayInteger: erase(v->integers); break;
      case eVK_ArrayDate: erase(v->dates); break;
      default: c.block.error = kHostBadReference; break;
    }
  });
  // A search answers the first element from the start (at least 1) equal to the value, or -1.
  const auto find = [array](uint8_t kind) {
    return [array, kind](CallContext& c, Dialog& d) {
      // Copied out first: std::max takes references, and the packed block's param2 is not aligned.
      const int64_t requested = c.block.param2;
      const int64_t start = std::max<int64_t>(requested, 1);
      c.block.param2 = -1;
      FormValue* v = array(c, d, kind);
      if (v == nullptr) return;
      const size_t count = kind == eVK_ArrayReal ? v->reals.size() : v->longs.size();
      for (size_t i = static_cast<size_t>(start); i < count; ++i) {
        const bool equal = kind == eVK_ArrayReal ? v->reals[i] == c.block.real
                                                 : v->longs[i] == c.block.longValue;
        if (equal) {
          c.block.param2 = static_cast<int64_t>(i);
          return;
        }
      }
    };
  };
  on(eHS_DialFindArrayLong, find(eVK_ArrayLongint));
  on(eHS_DialFindArrayReal, find(eVK_ArrayReal));
}

}  // namespace hostsim
