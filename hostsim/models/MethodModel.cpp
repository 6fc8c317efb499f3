#include "MethodModel.h"

#include <cstring>

#include "Host.h"
#include "HostErrors.h"
#include "LangLexer.h"
#include "LanguageErrors.h"
#include "LanguageModel.h"
#include "TextBuffers.h"
#include "VariableModel.h"

namespace hostsim {

namespace {

constexpr size_t kRecordBytes = sizeof(PA_VarBlock);

std::u16string TextOf(Host& host, const PA_Unistring& record) {
  return record.text != nullptr ? host.strings().Text(record) : std::u16string();
}

void Clear(PA_VarBlock* record, uint8_t kind) {
  std::memset(record, 0, sizeof *record);
  record->kind = kind;
}

}  // namespace

void MethodCall::ReturnLongint(int32_t value) {
  Clear(result, eVK_Longint);
  result->value.longint = value;
}

void MethodCall::ReturnReal(double value) {
  Clear(result, eVK_Real);
  result->value.real = value;
}

void MethodCall::ReturnBoolean(bool value) {
  Clear(result, eVK_Boolean);
  result->value.boolean = value ? 1 : 0;
}

void MethodCall::ReturnDate(int16_t day, int16_t month, int16_t year) {
  Clear(result, eVK_Date);
  result->value.date = PA_VarDate{day, month, year};
}

void MethodCall::ReturnText(const std::u16string& text) {
  Clear(result, eVK_Text);
  result->value.text = host.strings().Create(text, caller);
}

int32_t MethodCall::LongintAt(size_t i) const {
  if (i >= parameters.size() || parameters[i]->kind != eVK_Longint) return 0;
  return parameters[i]->value.longint;
}

std::u16string MethodCall::TextAt(size_t i) const {
  if (i >= parameters.size() || parameters[i]->kind != eVK_Text) return u"";
  return TextOf(host, parameters[i]->value.text);
}

void MethodModel::AddMethod(const std::u16string& name, int32_t id, HostRoutine routine) {
  Method& method = methods_[name];
  method.name = name;
  method.id = id;
  method.routine = std::move(routine);
}

void MethodModel::AddCommand(int32_t number, const std::u16string& name, HostRoutine routine) {
  commands_[number] = Command{name, std::move(routine)};
}

const std::u16string* MethodModel::MethodText(const std::u16string& name) const {
  auto it = methods_.find(name);
  return it != methods_.end() && !it->second.routine ? &it->second.text : nullptr;
}

MethodModel::Method* MethodModel::MethodById(int32_t id) {
  for (auto& entry : methods_)
    if (entry.second.id == id) return &entry.second;
  return nullptr;
}

void MethodModel::Run(CallContext& call, const HostRoutine& routine,
                      std::vector<PA_VarBlock*> parameters, PA_VarBlock* result,
                      const std::u16string& what) {
  MethodCall method{call.host, call.caller(), std::move(parameters), result, 0};
  routine(method);
  call.block.error = method.error;
  VariableModel* variables = call.host.FindModel<VariableModel>();
  if (variables != nullptr) {
    PA_VarBlock answered;
    std::memcpy(&answered, result, sizeof answered);
    variables->HandedOut(call.caller(), u"result of " + what, answered);
  }
}

// A method made by a module: each line is one statement of the language.
void MethodModel::RunText(CallContext& call, const std::u16string& text) {
  LanguageModel* language = call.host.FindModel<LanguageModel>();
  if (language == nullptr) {
    call.block.error = kHostUnknownRoutine;
    return;
  }
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) end = text.size();
    try {
      language->runtime().Execute(text.substr(start, end - start));
    } catch (const LangError& e) {
      call.block.error = e.error();
      return;
    }
    start = end + 1;
  }
}

void MethodModel::Attach(Host& host) {
  HandlerRegistry& handlers = host.handlers();

  handlers.Register(eHS_CreateMethod, [this](CallContext& call) {
    const std::u16string name = BlockView(call.block).text1();
    if (name.empty() || methods_.count(name) != 0) {
      call.block.error = kHostBadReference;
      return;
    }
    Method& method = methods_[name];
    method.name = name;
    method.id = nextId_++;
    method.text = TextOf(call.host, call.block.unistring);
  });
  handlers.Register(eHS_ModifyMethod, [this](CallContext& call) {
    auto it = methods_.find(BlockView(call.block).text1());
    if (it == methods_.end() || it->second.routine) {
      call.block.error = kHostUnknownRoutine;
      return;
    }
    it->second.text = TextOf(call.host, call.block.unistring);
  });
  handlers.Register(eHS_GetMethodID, [this](CallContext& call) {
    auto it = methods_.find(BlockView(call.block).text1());
    call.block.param1 = it != methods_.end() ? it->second.id : 0;
    if (it == methods_.end()) call.block.error = kHostUnknownRoutine;
  });

  handlers.Register(eHS_ExecuteMethodByID, [this](CallContext& call) {
    HostCallBlock& b = call.block;
    const auto slots = static_cast<HostHandle>(b.handle);
    const int64_t count = b.param2;
    HandleHeap& heap = call.host.handles();
    if (count < 0 || count > 32767 || !heap.IsLive(slots) ||
        heap.Size(slots) < (count + 1) * static_cast<int64_t>(kRecordBytes)) {
      b.error = kHostBadReference;
      return;
    }
    Method* method = MethodById(static_cast<int32_t>(b.param1));
    if (method == nullptr) {
      b.error = kHostUnknownRoutine;
      return;
    }
    // The host works on the records in the slots: its own copies, result in slot 0.
    auto* records = reinterpret_cast<PA_VarBlock*>(*slots);
    std::vector<PA_VarBlock*> parameters;
    for (int64_t i = 1; i <= count; ++i) parameters.push_back(records + i);
    if (method->routine) {
      Run(call, method->routine, std::move(parameters), records, u"method " + method->name);
    } else {
      RunText(call, method->text);
    }
  });

  handlers.Register(eHS_GetCommandID, [this](CallContext& call) {
    const std::u16string name = Lower(BlockView(call.block).text1());
    call.block.param1 = 0;
    for (const auto& entry : commands_) {
      if (Lower(entry.second.name) == name) {
        call.block.param1 = entry.first;
        return;
      }
    }
    call.block.error = kHostUnknownRoutine;
  });
  handlers.Register(eHS_GetCommandName, [this](CallContext& call) {
    auto it = commands_.find(call.block.shortValue);
    if (it == commands_.end()) {
      call.block.error = kHostUnknownRoutine;
      return;
    }
    WriteTextBuffer(call.block.text2, it->second.name);
  });
  handlers.Register(eHS_ExecuteCommandByID, [this](CallContext& call) {
    HostCallBlock& b = call.block;
    const int64_t count = b.param2;
    auto* const* list = static_cast<PA_VarBlock* const*>(b.pointer1);
    auto* result = static_cast<PA_VarBlock*>(b.pointer2);
    if (count < 0 || count > 32767 || (count > 0 && list == nullptr) || result == nullptr) {
      b.error = kHostBadReference;
      return;
    }
    auto it = commands_.find(static_cast<int32_t>(b.param1));
    if (it == commands_.end()) {
      b.error = kHostUnknownRoutine;
      return;
    }
    std::vector<PA_VarBlock*> parameters;
    for (int64_t i = 0; i < count; ++i) {
      PA_VarBlock* record;
      std::memcpy(&record, list + i, sizeof record);
      if (record == nullptr) {
        b.error = kHostBadReference;
        return;
      }
      parameters.push_back(record);
    }
    Run(call, it->second.routine, std::move(parameters), result, u"command " + it->second.name);
  });
}

}  // namespace hostsim
