// The older interface's field values (-17, -18), variables (-19, -20, -125, -126, -410) and host
// pointers (-585, -586).
#include <algorithm>
#include <cstring>

#include "Host.h"
#include "HostErrors.h"
#include "LanguageErrors.h"
#include "LegacyBlockFields.h"
#include "LegacyInterfaceModel.h"
#include "LegacySelectors.h"
#include "LegacyVarRecords.h"
#include "Unaligned.h"

namespace hostsim {

using tkpa::LoadAt;
using tkpa::StoreAt;

namespace {

constexpr Interface kLegacy = Interface::Legacy;
constexpr int16_t kNoValueHandle = -1;  // length word of a BLOB or picture value

enum FieldType : int32_t {
  kAlpha = 0, kReal = 1, kTextField = 2, kPictureField = 3, kDate = 4, kBoolean = 6,
  kInteger = 8, kLongint = 9, kTime = 11, kBlobField = 30,
};

unsigned char* Bytes(PA_VarBlock& record) { return reinterpret_cast<unsigned char*>(&record); }

// The bytes of a handle the module gave the host, which then frees it: the host keeps copies.
bool TakeHandle(CallContext& call, HostHandle handle, std::string& bytes) {
  HandleHeap& heap = call.host.handles();
  if (handle == nullptr) {
    bytes.clear();
    return true;
  }
  if (!heap.IsLive(handle)) {
    heap.Lock(handle, call.caller());  // records the misuse
    return false;
  }
  const std::vector<unsigned char> data = heap.Bytes(handle);
  bytes.assign(data.begin(), data.end());
  heap.HandOver(handle);
  heap.Dispose(handle, kHostOwner);
  return true;
}

// The field's value as the record a variable of the field's type holds (handles owned by owner).
PA_VarBlock FieldRecord(HandleHeap& heap, const LegacyField& field, const LegacyFieldValue& v,
                        int owner) {
  const std::vector<unsigned char> bytes(v.bytes.begin(), v.bytes.end());
  PA_VarBlock record = LegacyRecord(static_cast<uint8_t>(field.type));
  switch (field.type) {
    case kAlpha:
      record = LegacyRecord(24);
      StoreAt(Bytes(record) + kLegacyValueAt, int16_t{256});
      PutPascal(Bytes(record) + 4, v.bytes, 255);
      break;
    case kTextField:
      return LegacyTextValue(heap, v.bytes, owner);
    case kPictureField:
      return LegacyHandleValue(heap, 10, bytes, owner);
    case kBlobField:
      return LegacyHandleValue(heap, 30, bytes, owner);
    case kReal:
      StoreAt(Bytes(record) + kLegacyValueAt, v.real);
      break;
    case kDate:
      StoreAt(Bytes(record) + kLegacyValueAt, PA_VarDate{v.day, v.month, v.year});
      break;
    case kBoolean:
      StoreAt(Bytes(record) + kLegacyValueAt, static_cast<uint8_t>(v.integer));
      break;
    case kInteger:
      StoreAt(Bytes(record) + kLegacyValueAt, static_cast<int16_t>(v.integer));
      break;
    case kLongint:
    case kTime:
      StoreAt(Bytes(record) + kLegacyValueAt, v.integer);
      break;
    default:
      return LegacyRecord(5);
  }
  return record;
}

// A record's value into the field (the host keeps copies of what the record's handles hold).
void SetFieldFromRecord(const HandleHeap& heap, LegacyFieldValue& v, PA_VarBlock record) {
  switch (record.kind) {
    case 0: case 2: case 10: case 24: case 30:
      v.bytes = LegacyRecordText(heap, record);
      break;
    case 1:
      v.real = LoadAt<double>(Bytes(record) + kLegacyValueAt);
      break;
    case 4: {
      const PA_VarDate date = LoadAt<PA_VarDate>(Bytes(record) + kLegacyValueAt);
      v.day = date.day;
      v.month = date.month;
      v.year = date.year;
      break;
    }
    case 6:
      v.integer = Bytes(record)[kLegacyValueAt];
      break;
    case 8:
      v.integer = LoadAt<int16_t>(Bytes(record) + kLegacyValueAt);
      break;
    default:
      v.integer = LoadAt<int32_t>(Bytes(record) + kLegacyValueAt);
      break;
  }
}

// The pointer record's variable name (at most 31 characters at 2) and whether it is
// interprocess (scope 2).
std::string PointerName(const PA_PointerBlock& pointer, bool& interprocess) {
  interprocess = pointer.scope == 2;
  return PascalAt(pointer.target.variable.identification, 31);
}

}  // namespace

void LegacyInterfaceModel::SetVariable(const std::string& name, const PA_VarBlock& record,
                                       bool interprocess) {
  HandleHeap& heap = host_->handles();
  const std::vector<HostHandle> kept = LegacyRecordHandles(heap, record);
  for (HostHandle h : kept) heap.HandOver(h);
  // The previous value goes, except what the new one still holds (a record set back as it was
  // read).
  if (const PA_VarBlock* old = Variable(name, interprocess)) {
    for (HostHandle h : LegacyRecordHandles(heap, *old))
      if (std::find(kept.begin(), kept.end(), h) == kept.end()) heap.Dispose(h, kHostOwner);
  }
  (interprocess ? interprocessVariables : variables)[name] = record;
}

const PA_VarBlock* LegacyInterfaceModel::FindVariable(const std::string& name,
                                                      bool interprocess) const {
  const auto& store = interprocess ? interprocessVariables : variables;
  auto it = store.find(name);
  return it != store.end() ? &it->second : nullptr;
}

PA_VarBlock* LegacyInterfaceModel::Variable(const std::string& name, bool interprocess) {
  auto& store = interprocess ? interprocessVariables : variables;
  auto it = store.find(name);
  return it != store.end() ? &it->second : nullptr;
}

void LegacyInterfaceModel::AttachData(Host& host) {
  HandlerRegistry& h = host.handlers();

  h.Register(eLS_GetFieldValue, [this](CallContext& c) {
    HostCallBlock& b = c.block;
    const LegacyField* f = FieldOf(b.table, b.field);
    if (f == nullptr) {
      b.error = kHostBadReference;
      return;
    }
    const LegacyFieldValue& v = fieldValues[{b.table, b.field}];
    HandleHeap& heap = c.host.handles();
    const auto size = static_cast<int32_t>(v.bytes.size());
    switch (f->type) {
      case kAlpha: PutPascal(b.string8, v.bytes, 255); break;
      case kTextField:
        SetTextHandle(b, heap.NewWithBytes(v.bytes.data(), size, c.caller()),
                      static_cast<int16_t>(std::min<int32_t>(size, 32767)));
        break;
      case kPictureField:
      case kBlobField:
        SetTextHandle(b, heap.NewWithBytes(v.bytes.data(), size, c.caller()), kNoValueHandle);
        break;
      case kReal: b.real = v.real; break;
      case kDate: b.day = v.day; b.month = v.month; b.year = v.year; break;
      case kBoolean: b.shortValue = static_cast<int16_t>(v.integer & 0xFF); break;
      case kInteger: b.shortValue = static_cast<int16_t>(v.integer); break;
      default: b.longValue = v.integer; break;
    }
  }, kLegacy);

  h.Register(eLS_SetFieldValue, [this](CallContext& c) {
    HostCallBlock& b = c.block;
    LegacyField* f = FieldOf(b.table, b.field);
    if (f == nullptr) {
      b.error = kHostBadReference;
      return;
    }
    LegacyFieldValue& v = fieldValues[{b.table, b.field}];
    switch (f->type) {
      case kAlpha: v.bytes = PascalAt(b.string8, 255); break;
      case kTextField:
      case kPictureField:
      case kBlobField:
        if (!TakeHandle(c, TextHandleOf(b), v.bytes)) b.error = kHostBadReference;
        break;
      case kReal: v.real = b.real; break;
      case kDate: v.day = b.day; v.month = b.month; v.year = b.year; break;
      case kBoolean: v.integer = b.shortValue & 0xFF; break;
      case kInteger: v.integer = b.shortValue; break;
      default: v.integer = b.longValue; break;
    }
  }, kLegacy);

  // A copy of the named variable into the record at the handle field; kind 5 when none.
  auto getVariable = [this](CallContext& c, const std::string& name, bool interprocess) {
    auto* target = static_cast<PA_VarBlock*>(c.block.handle);
    if (target == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    const PA_VarBlock* value = Variable(name, interprocess);
    const PA_VarBlock copy = value != nullptr ? CopyLegacyRecord(c.host.handles(), *value, c.caller())
                                              : LegacyRecord(5);
    std::memcpy(target, &copy, sizeof copy);
    if (value == nullptr) c.block.error = kHostUndefinedVariable;
  };
  // The host takes the record at the handle field over as the variable's value.
  auto setVariable = [this](CallContext& c, const std::string& name, bool interprocess) {
    const auto* source = static_cast<const PA_VarBlock*>(c.block.handle);
    if (source == nullptr || name.empty()) {
      c.block.error = kHostBadReference;
      return;
    }
    PA_VarBlock value;
    std::memcpy(&value, source, sizeof value);
    if (!LegacyRecordIsLive(c.host.handles(), value)) {
      problems_.push_back({c.caller(), "PA_SetVariable of " + name + " with a freed or unknown handle"});
      c.block.error = kHostBadReference;
      return;
    }
    SetVariable(name, value, interprocess);
  };
  for (const bool interprocess : {false, true}) {
    h.Register(interprocess ? eLS_GetInterprocessVariable : eLS_GetVariable,
               [getVariable, interprocess](CallContext& c) {
                 getVariable(c, PascalAt(c.block.string8, 255), interprocess);
               }, kLegacy);
    h.Register(interprocess ? eLS_SetInterprocessVariable : eLS_SetVariable,
               [setVariable, interprocess](CallContext& c) {
                 setVariable(c, PascalAt(c.block.string8, 255), interprocess);
               }, kLegacy);
  }

  h.Register(eLS_ClearVariable, [](CallContext& c) {
    const auto* source = static_cast<const PA_VarBlock*>(c.block.handle);
    if (source == nullptr) return;
    PA_VarBlock record;
    std::memcpy(&record, source, sizeof record);
    ReleaseLegacyRecord(c.host.handles(), record, c.caller());
  }, kLegacy);

  h.Register(eLS_GetPointerValue, [this, getVariable](CallContext& c) {
    const auto* pointer = PointerIn<const PA_PointerBlock>(c.block.param1);
    auto* target = static_cast<PA_VarBlock*>(c.block.handle);
    if (pointer == nullptr || target == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    if (pointer->pointerKind == 1) {
      bool interprocess = false;
      const std::string name = PointerName(*pointer, interprocess);
      getVariable(c, name, interprocess);
      return;
    }
    const int16_t table = pointer->target.tableField.table, field = pointer->target.tableField.field;
    const LegacyField* f = FieldOf(table, field);
    const PA_VarBlock value = f != nullptr ? FieldRecord(c.host.handles(), *f, fieldValues[{table, field}], c.caller())
                                           : LegacyRecord(5);
    std::memcpy(target, &value, sizeof value);
    if (f == nullptr) c.block.error = kHostBadReference;
  }, kLegacy);

  h.Register(eLS_SetPointerValue, [this, setVariable](CallContext& c) {
    const auto* pointer = PointerIn<const PA_PointerBlock>(c.block.param1);
    const auto* source = static_cast<const PA_VarBlock*>(c.block.handle);
    if (pointer == nullptr || source == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    if (pointer->pointerKind == 1) {
      bool interprocess = false;
      const std::string name = PointerName(*pointer, interprocess);
      setVariable(c, name, interprocess);
      return;
    }
    const int16_t table = pointer->target.tableField.table, field = pointer->target.tableField.field;
    const LegacyField* f = FieldOf(table, field);
    PA_VarBlock value;
    std::memcpy(&value, source, sizeof value);
    if (f == nullptr || !LegacyRecordIsLive(c.host.handles(), value)) {
      c.block.error = kHostBadReference;
      return;
    }
    // The record's data passes to the host, which keeps the field's copy of it.
    SetFieldFromRecord(c.host.handles(), fieldValues[{table, field}], value);
    for (HostHandle handle : LegacyRecordHandles(c.host.handles(), value)) c.host.handles().HandOver(handle);
    ReleaseLegacyRecord(c.host.handles(), value, kHostOwner);
  }, kLegacy);
}

}  // namespace hostsim
