#include "LegacyRoutineCall.h"

#include <algorithm>
#include <cstring>

#include "Host.h"
#include "LegacyVarRecords.h"
#include "Unaligned.h"

namespace hostsim {

using tkpa::LoadAt;

LegacyRoutineCall::LegacyRoutineCall(Host& host) : host_(host) {}

LegacyRoutineCall::~LegacyRoutineCall() {
  // What the host made, and what the module handed over, is released with the call.
  for (HostHandle handle : handles_)
    if (host_.handles().IsLive(handle) && host_.handles().Owner(handle) == kHostOwner)
      host_.handles().Dispose(handle, kHostOwner);
}

HostHandle LegacyRoutineCall::MakeHandle(const void* bytes, size_t size) {
  HostHandle handle =
      host_.handles().NewWithBytes(bytes, static_cast<int32_t>(size), kHostOwner);
  Track(handle);
  return handle;
}

void LegacyRoutineCall::Track(HostHandle handle) {
  if (handle != nullptr && std::find(handles_.begin(), handles_.end(), handle) == handles_.end())
    handles_.push_back(handle);
}

int LegacyRoutineCall::Add(Type type, const void* bytes, size_t size) {
  // Every parameter gets storage of its own at a stable address, exactly as wide as its kind: a
  // module that reads or writes past its parameter's width is caught by the sanitizers.
  auto place = std::make_unique<unsigned char[]>(size);
  if (bytes != nullptr && size > 0) std::memcpy(place.get(), bytes, size);
  elements_.push_back(place.get());
  storage_.push_back(std::move(place));
  types_.push_back(type);
  return static_cast<int>(storage_.size());
}

int LegacyRoutineCall::AddShort(int16_t value) { return Add(Type::Short, &value, sizeof value); }
int LegacyRoutineCall::AddLong(int32_t value) { return Add(Type::Long, &value, sizeof value); }

int LegacyRoutineCall::AddString(const std::string& mac) {
  unsigned char pascal[256] = {};
  const size_t length = std::min<size_t>(mac.size(), 255);
  pascal[0] = static_cast<unsigned char>(length);
  std::memcpy(pascal + 1, mac.data(), length);
  return Add(Type::String, pascal, sizeof pascal);
}

int LegacyRoutineCall::AddText(const std::string& mac) {
  const LegacyTextRecord record{static_cast<int16_t>(std::min<size_t>(mac.size(), 32767)),
                                MakeHandle(mac.data(), mac.size())};
  return Add(Type::Text, &record, sizeof record);
}

int LegacyRoutineCall::AddNullText() {
  const LegacyTextRecord record{0, nullptr};
  return Add(Type::Text, &record, sizeof record);
}

int LegacyRoutineCall::AddHandle(const std::vector<unsigned char>& bytes) {
  HostHandle handle = MakeHandle(bytes.data(), bytes.size());
  return Add(Type::Handle, &handle, sizeof handle);
}

int LegacyRoutineCall::AddNullHandle() {
  HostHandle none = nullptr;
  return Add(Type::Handle, &none, sizeof none);
}

int LegacyRoutineCall::AddVariable(const PA_VarBlock& record) {
  return Add(Type::Variable, &record, sizeof record);
}

int LegacyRoutineCall::AddRaw(void* element) {
  const int index = Add(Type::Raw, nullptr, 0);
  elements_.back() = element;
  return index;
}

int LegacyRoutineCall::AddArray(const PA_VarBlock& record) {
  for (HostHandle handle : LegacyRecordHandles(host_.handles(), record)) Track(handle);
  return AddVariable(record);
}

int LegacyRoutineCall::AddIntegerArray(const std::vector<int16_t>& values) {
  return AddArray(LegacyIntegerArray(host_.handles(), values, kHostOwner));
}

int LegacyRoutineCall::AddLongintArray(const std::vector<int32_t>& values) {
  return AddArray(LegacyLongintArray(host_.handles(), values, kHostOwner));
}

int LegacyRoutineCall::AddTextArray(const std::vector<std::string>& mac) {
  return AddArray(LegacyTextArray(host_.handles(), mac, kHostOwner));
}

int LegacyRoutineCall::AddStringArray(const std::vector<std::string>& mac, int16_t elementSize) {
  return AddArray(LegacyStringArray(host_.handles(), mac, elementSize, kHostOwner));
}

void LegacyRoutineCall::ExpectTextResult() {
  textResult_ = true;
  resultText_ = LegacyTextRecord{0, nullptr};
  slot_ = static_cast<int64_t>(reinterpret_cast<intptr_t>(&resultText_));
}

void LegacyRoutineCall::Run(Module& module, int32_t routine) {
  static int hostData = 0;  // the host's own pointer; no module reads it
  module.Send(routine, elements_.data(), &hostData, &slot_);
  TakeOver();
}

void LegacyRoutineCall::TakeOver() {
  // Handles the module left in text and handle places, and the text result, become the host's.
  for (size_t i = 0; i < storage_.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    if (types_[i] == Type::Text || types_[i] == Type::Handle) {
      HostHandle handle = HandleAt(index);
      if (host_.handles().IsLive(handle)) host_.handles().HandOver(handle);
      Track(handle);
    }
  }
  if (textResult_ && host_.handles().IsLive(resultText_.handle)) {
    host_.handles().HandOver(resultText_.handle);
    Track(resultText_.handle);
  }
}

unsigned char* LegacyRoutineCall::Place(int index) const {
  if (index < 1 || index > static_cast<int>(elements_.size())) return nullptr;
  return static_cast<unsigned char*>(elements_[static_cast<size_t>(index - 1)]);
}

int16_t LegacyRoutineCall::ShortAt(int index) const { return LoadAt<int16_t>(Place(index)); }
int32_t LegacyRoutineCall::LongAt(int index) const { return LoadAt<int32_t>(Place(index)); }

std::string LegacyRoutineCall::StringAt(int index) const {
  const unsigned char* place = Place(index);
  if (place == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(place + 1), place[0]);
}

int16_t LegacyRoutineCall::TextLengthAt(int index) const {
  return LoadAt<LegacyTextRecord>(Place(index)).length;
}

std::string LegacyRoutineCall::TextAt(int index) const {
  const std::vector<unsigned char> bytes =
      host_.handles().Bytes(LoadAt<LegacyTextRecord>(Place(index)).handle);
  return std::string(bytes.begin(), bytes.end());
}

HostHandle LegacyRoutineCall::HandleAt(int index) const {
  const Type type = types_.at(static_cast<size_t>(index - 1));
  if (type == Type::Text) return LoadAt<LegacyTextRecord>(Place(index)).handle;
  return LoadAt<HostHandle>(Place(index));
}

std::vector<unsigned char> LegacyRoutineCall::HandleBytesAt(int index) const {
  return host_.handles().Bytes(HandleAt(index));
}

std::string LegacyRoutineCall::ResultText() const {
  const std::vector<unsigned char> bytes = host_.handles().Bytes(resultText_.handle);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace hostsim
