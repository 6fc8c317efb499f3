#include "LegacyInterfaceModel.h"

#include <algorithm>
#include <cstring>

#include "Host.h"
#include "HostErrors.h"
#include "HostSelectors.h"
#include "LegacyBlockFields.h"
#include "LegacySelectors.h"
#include "MacAnsiTables.h"

namespace hostsim {

namespace {

constexpr Interface kLegacy = Interface::Legacy;
constexpr int16_t kHostFileNotFound = -43;

// The string conversion, the same as the current interface's (MacAnsiTables.h): source in
// param3, destination (256 bytes) in param4; forms in param2.
void ConvertString(CallContext& call) {
  HostCallBlock& b = call.block;
  if (!ConvertString8(b.param1, b.param2, PointerIn<const unsigned char>(b.param3),
                      PointerIn<unsigned char>(b.param4)))
    b.error = kHostBadReference;
}

// Runs the memory model's answer to a current sub-operation of -424 on this block: the older
// interface moves bytes between handles and buffers as the current one does.
void AnswerAsCurrent(CallContext& call, HandleTransferOp subOperation) {
  const int64_t operation = call.block.param1;
  call.block.param1 = subOperation;
  if (const Handler* model = call.host.handlers().Model(eHS_HandleTransfer, subOperation))
    (*model)(call);
  call.block.param1 = operation;
}

// A handle's bytes into the buffer in param3 (null: the count alone), mapped to ANSI for
// sub-operation 2; count in param4.
void HandleToBuffer(CallContext& call) {
  HostCallBlock& b = call.block;
  const bool live = call.host.handles().IsLive(static_cast<HostHandle>(b.handle));
  AnswerAsCurrent(call, eHT_ToUserData);
  if (live && b.param3 != 0)
    ConvertBytes(b.param1, PointerIn<unsigned char>(b.param3), static_cast<size_t>(b.param4));
}

// The buffer in param3 of param4 bytes into a new handle of the caller, mapped to the Mac set
// for sub-operation 3; count in param4.
void BufferToHandle(CallContext& call) {
  HostCallBlock& b = call.block;
  AnswerAsCurrent(call, eHT_FromUserData);
  if (auto handle = static_cast<HostHandle>(b.handle))
    ConvertBytes(b.param1, reinterpret_cast<unsigned char*>(*handle),
                 static_cast<size_t>(b.param4));
}

void Transfer(CallContext& call) {
  const int64_t op = call.block.param1, forms = call.block.param2;
  const bool knownOp = op >= eLT_MacToAnsi && op <= eLT_RawToHandle;
  if (knownOp && op != eLT_RawToHandle && forms >= eLF_PascalToPascal && forms <= eLF_CToC)
    ConvertString(call);
  else if ((op == eLT_MacToAnsi || op == eLT_Raw) && forms == eLF_Handle)
    HandleToBuffer(call);
  else if ((op == eLT_AnsiToMac || op == eLT_RawToHandle) && forms == eLF_Handle)
    BufferToHandle(call);
  else
    call.block.error = kHostBadReference;
}

}  // namespace

std::vector<LegacyRequest> LegacyInterfaceModel::RequestsWith(int32_t selector) const {
  std::vector<LegacyRequest> found;
  for (const LegacyRequest& r : requests)
    if (r.selector == selector) found.push_back(r);
  return found;
}

LegacyRequest& LegacyInterfaceModel::Record(const CallContext& call) {
  LegacyRequest r;
  r.selector = call.selector;
  r.table = call.block.table;
  r.param[0] = call.block.param1;
  r.param[1] = call.block.param2;
  r.param[2] = call.block.param3;
  r.param[3] = call.block.param4;
  r.handle = call.block.handle;
  r.longValue = call.block.longValue;
  requests.push_back(r);
  return requests.back();
}

LegacyField* LegacyInterfaceModel::FieldOf(int16_t table, int16_t field) {
  if (table < 1 || table > static_cast<int>(tables.size())) return nullptr;
  LegacyTable& t = tables[static_cast<size_t>(table - 1)];
  if (field < 1 || field > static_cast<int>(t.fields.size())) return nullptr;
  return &t.fields[static_cast<size_t>(field - 1)];
}

void LegacyInterfaceModel::Attach(Host& host) {
  host_ = &host;
  HandlerRegistry& h = host.handlers();
  auto record = [this](CallContext& c) -> LegacyRequest& { return Record(c); };
  auto table = [this](int16_t number) -> LegacyTable* {
    if (number < 1 || number > static_cast<int>(tables.size())) return nullptr;
    return &tables[static_cast<size_t>(number - 1)];
  };
  auto field = [this](const HostCallBlock& b) { return FieldOf(b.table, b.field); };

  // Handle memory answers as in the current interface.
  h.Register(eLS_HandleMemory, [](CallContext& c) {
    if (const Handler* model = c.host.handlers().Model(eHS_HandleMemory, c.block.param1)) (*model)(c);
  }, kLegacy);
  h.Register(eLS_HandleTransfer, Transfer, kLegacy);

  h.Register(eLS_Environment, [this](CallContext& c) {
    c.block.param1 = compiled ? (int64_t{1} << 27) : 0;
  }, kLegacy);
  h.Register(eLS_GetTKFolder, [this](CallContext& c) {
    auto it = folders.find(static_cast<int32_t>(c.block.param1));
    if (it == folders.end()) {
      c.block.string8[0] = 0;
      c.block.error = kHostFileNotFound;
      return;
    }
    PutPascal(c.block.string8, it->second, 255);
  }, kLegacy);
  h.Register(eLS_GetTips, [this](CallContext& c) { c.block.param1 = static_cast<int8_t>(tips); }, kLegacy);
  h.Register(eLS_SetTips, [this](CallContext& c) { tips = static_cast<uint8_t>(c.block.param1); }, kLegacy);
  h.Register(eLS_DatabaseResFile, [this](CallContext& c) { c.block.table = resourceFile; }, kLegacy);

  h.Register(eLS_OpenPrinterSession, [this](CallContext& c) {
    c.block.param2 = printerAvailable ? 1 : 0;
    if (printerAvailable) ++sessionsOpened;
  }, kLegacy);
  h.Register(eLS_ClosePrinterSession, [this](CallContext&) { ++sessionsClosed; }, kLegacy);
  h.Register(eLS_GetPrintSettings, [this](CallContext& c) {
    c.block.error = settingsAnswer;
    c.block.handle = nullptr;
    if (settingsAnswer != 1) return;
    c.block.handle = c.host.handles().NewWithBytes(
        printSettings.data(), static_cast<int32_t>(printSettings.size()), c.caller());
  }, kLegacy);
  auto recordSettings = [record](CallContext& c) {
    LegacyRequest& r = record(c);
    r.bytes = c.host.handles().Bytes(static_cast<HostHandle>(c.block.handle));
  };
  h.Register(eLS_SwapPrintSettings, recordSettings, kLegacy);
  h.Register(eLS_SetPrintSettings, [this, recordSettings](CallContext& c) {
    recordSettings(c);
    c.block.error = applyAnswer;
  }, kLegacy);

  h.Register(eLS_CountTables, [this](CallContext& c) {
    c.block.param1 = static_cast<int64_t>(tables.size());
  }, kLegacy);
  h.Register(eLS_TableInfo, [table](CallContext& c) {
    const LegacyTable* t = table(c.block.table);
    if (t == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    PutPascal(c.block.string8, t->name, 255);
    c.block.param1 = t->info1;
    c.block.param2 = t->info2;
  }, kLegacy);
  h.Register(eLS_FieldProperties, [field](CallContext& c) {
    const LegacyField* f = field(c.block);
    if (f == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    c.block.param1 = f->type;
    c.block.param2 = f->length;
    c.block.param3 = 0;
    c.block.param4 = f->attributes;
  }, kLegacy);
  h.Register(eLS_FieldRelation, [field](CallContext& c) {
    const LegacyField* f = field(c.block);
    if (f == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    c.block.param1 = f->relatedTable;
    c.block.param2 = f->relatedField;
    PutPascal(c.block.string8, f->listName, 255);
  }, kLegacy);
  h.Register(eLS_TableAndFieldNumbers, [this](CallContext& c) {
    // "[table]" or "[table]field"
    const std::string name = PascalAt(c.block.string8, 255);
    const size_t close = name.find(']');
    if (name.empty() || name[0] != '[' || close == std::string::npos) {
      c.block.error = kHostBadReference;
      return;
    }
    const std::string tableName = name.substr(1, close - 1), fieldName = name.substr(close + 1);
    for (size_t t = 0; t < tables.size(); ++t) {
      if (tables[t].name != tableName) continue;
      c.block.table = static_cast<int16_t>(t + 1);
      c.block.field = 0;
      if (fieldName.empty()) return;
      for (size_t f = 0; f < tables[t].fields.size(); ++f) {
        if (tables[t].fields[f].name == fieldName) {
          c.block.field = static_cast<int16_t>(f + 1);
          return;
        }
      }
      break;
    }
    c.block.error = kHostBadReference;
  }, kLegacy);
  h.Register(eLS_CreateTable, [this](CallContext& c) {
    if (refuseCreation) {
      c.block.error = kHostBadReference;
      return;
    }
    const auto list = static_cast<HostHandle>(c.block.handle);
    const std::vector<unsigned char> bytes = c.host.handles().Bytes(list);
    int16_t count = 0;
    if (bytes.size() >= 2) std::memcpy(&count, bytes.data(), 2);
    if (count < 0 || bytes.size() < 2 + static_cast<size_t>(count) * 66) {
      c.block.error = kHostBadReference;
      return;
    }
    LegacyTable made;
    made.name = PascalAt(c.block.string8, 31);
    unsigned char* legacy = LegacyBytes(c.block);
    made.extra1 = PascalAt(legacy + kLegacySecondString, 81);
    int16_t extraLength = 0;
    void* extraHandle = nullptr;
    std::memcpy(&extraLength, legacy + kLegacyTextLength, 2);
    std::memcpy(&extraHandle, legacy + kLegacyTextHandle, sizeof extraHandle);
    if (extraHandle != nullptr && extraLength > 0) {
      const std::vector<unsigned char> extra = c.host.handles().Bytes(static_cast<HostHandle>(extraHandle));
      made.extra2.assign(extra.begin(), extra.begin() + std::min<size_t>(extra.size(), static_cast<size_t>(extraLength)));
    }
    for (int16_t k = 0; k < count; ++k) {
      const unsigned char* entry = bytes.data() + 2 + 66 * k;
      LegacyField f;
      f.name = PascalAt(entry, 31);
      f.type = entry[32];
      std::memcpy(&f.length, entry + 34, 2);
      std::memcpy(&f.attributes, entry + 48, 2);
      made.fields.push_back(f);
    }
    tables.push_back(made);
  }, kLegacy);

  h.Register(eLS_ResFileRequest, [this, record](CallContext& c) {
    record(c);
    c.block.error = resFileAnswer;
  }, kLegacy);
  h.Register(eLS_TextRequest, [this, record](CallContext& c) {
    LegacyRequest& r = record(c);
    if (const char* text = PointerIn<const char>(c.block.param1)) r.text.assign(text, strnlen(text, 65536));
    c.block.error = textAnswer;
    if (textAnswer != 0) return;
    // A zero-terminated string from byte 10 on, not length-prefixed.
    const size_t length = std::min<size_t>(textReply.size(), 255);
    std::memcpy(c.block.string8, textReply.data(), length);
    c.block.string8[length] = 0;
  }, kLegacy);
  h.Register(eLS_PointerRequest, [this, record](CallContext& c) {
    record(c);
    c.block.param2 = pointerAnswer;
  }, kLegacy);

  AttachData(host);
  AttachRequests(host);
}

}  // namespace hostsim
