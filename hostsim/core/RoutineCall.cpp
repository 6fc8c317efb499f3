#include "RoutineCall.h"

#include <algorithm>
#include <cstring>

#include "Host.h"
#include "Unaligned.h"
#include "VarValues.h"

namespace hostsim {

using tkpa::LoadAt;

RoutineCall::RoutineCall(Host& host) : host_(host) {}

RoutineCall::~RoutineCall() {
  // The host releases what it made for the call and what the module handed to it.
  for (size_t i = 0; i < storage_.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    if (types_[i] == Type::Text) {
      const PA_Unistring record = UnistringAt(index);
      if (host_.strings().IsLive(record.text)) host_.strings().Dispose(record, kHostOwner);
    }
    if (types_[i] == Type::Picture) madePictures_.push_back(PictureAt(index));
    if (types_[i] == Type::Blob) madeHandles_.push_back(HandleAt(index));
  }
  if (result_ == ResultType::Text && host_.strings().IsLive(text_.text))
    host_.strings().Dispose(text_, kHostOwner);
  if (result_ == ResultType::Picture) madePictures_.push_back(ResultPicture());
  if (result_ == ResultType::Blob) madeHandles_.push_back(ResultBlob());
  for (HostPicture picture : madePictures_) {
    const bool lent = std::find(lentPictures_.begin(), lentPictures_.end(), picture) !=
                      lentPictures_.end();
    const PictureInfo* info = host_.pictures().Find(picture);
    if (!lent && info != nullptr && info->owner == kHostOwner)
      host_.pictures().Dispose(picture, kHostOwner);
  }
  for (HostHandle handle : madeHandles_)
    if (host_.handles().Owner(handle) == kHostOwner) host_.handles().Dispose(handle, kHostOwner);
}

int RoutineCall::Add(Type type, const void* bytes, size_t size) {
  // Every parameter gets storage of its own at a stable address, exactly as wide as its kind:
  // a module that reads or writes past its parameter's width is caught by the sanitizers.
  auto place = std::make_unique<unsigned char[]>(size);
  if (size > 0) std::memcpy(place.get(), bytes, size);
  elements_.push_back(place.get());
  storage_.push_back(std::move(place));
  types_.push_back(type);
  return static_cast<int>(storage_.size());
}

int RoutineCall::AddShort(int16_t value) { return Add(Type::Short, &value, sizeof value); }
int RoutineCall::AddLong(int32_t value) { return Add(Type::Long, &value, sizeof value); }
int RoutineCall::AddReal(double value) { return Add(Type::Real, &value, sizeof value); }

int RoutineCall::AddText(const std::u16string& text) {
  const PA_Unistring record = host_.strings().Create(text, kHostOwner);
  return Add(Type::Text, &record, sizeof record);
}

int RoutineCall::AddPicture(HostPicture picture) {
  lentPictures_.push_back(picture);
  return Add(Type::Picture, &picture, sizeof picture);
}

int RoutineCall::AddPictureBytes(const std::vector<unsigned char>& bytes) {
  HostPicture picture = host_.pictures().Create(bytes.data(), bytes.size(), kHostOwner);
  madePictures_.push_back(picture);
  return Add(Type::Picture, &picture, sizeof picture);
}

int RoutineCall::AddBlob(const std::vector<unsigned char>& bytes) {
  HostHandle handle = host_.handles().NewWithBytes(bytes.data(), static_cast<int32_t>(bytes.size()),
                                                   kHostOwner);
  madeHandles_.push_back(handle);
  return Add(Type::Blob, &handle, sizeof handle);
}

int RoutineCall::AddNullBlob() {
  HostHandle none = nullptr;
  return Add(Type::Blob, &none, sizeof none);
}

int RoutineCall::AddDate(int16_t day, int16_t month, int16_t year) {
  const PA_VarDate date{day, month, year};
  return Add(Type::Date, &date, sizeof date);
}

int RoutineCall::AddTime(int32_t seconds) { return Add(Type::Time, &seconds, sizeof seconds); }

int RoutineCall::AddVariable(const PA_VarBlock& record) {
  return Add(Type::Variable, &record, sizeof record);
}

int RoutineCall::AddRaw(void* element) {
  const int index = Add(Type::Raw, nullptr, 0);
  elements_.back() = element;
  return index;
}

void RoutineCall::ExpectResult(ResultType type) {
  result_ = type;
  switch (type) {
    case ResultType::Real:
      slot_ = static_cast<int64_t>(reinterpret_cast<intptr_t>(&real_));
      break;
    case ResultType::Text:
      text_ = host_.strings().Create(u"", kHostOwner);
      slot_ = static_cast<int64_t>(reinterpret_cast<intptr_t>(&text_));
      break;
    case ResultType::Date:
      slot_ = static_cast<int64_t>(reinterpret_cast<intptr_t>(&date_));
      break;
    default:
      break;
  }
}

unsigned char* RoutineCall::Place(int index) const {
  if (index < 1 || index > static_cast<int>(elements_.size())) return nullptr;
  return static_cast<unsigned char*>(elements_[static_cast<size_t>(index - 1)]);
}

RoutineCall::Type RoutineCall::TypeAt(int index) const { return types_.at(static_cast<size_t>(index - 1)); }

int16_t RoutineCall::ShortAt(int index) const { return LoadAt<int16_t>(Place(index)); }
int32_t RoutineCall::LongAt(int index) const { return LoadAt<int32_t>(Place(index)); }
double RoutineCall::RealAt(int index) const { return LoadAt<double>(Place(index)); }
PA_Unistring RoutineCall::UnistringAt(int index) const { return LoadAt<PA_Unistring>(Place(index)); }
std::u16string RoutineCall::TextAt(int index) const {
  return host_.strings().Text(UnistringAt(index));
}
HostPicture RoutineCall::PictureAt(int index) const { return LoadAt<HostPicture>(Place(index)); }
HostHandle RoutineCall::HandleAt(int index) const { return LoadAt<HostHandle>(Place(index)); }
std::vector<unsigned char> RoutineCall::BlobAt(int index) const {
  return host_.handles().Bytes(HandleAt(index));
}
PA_VarDate RoutineCall::DateAt(int index) const { return LoadAt<PA_VarDate>(Place(index)); }
int32_t RoutineCall::TimeAt(int index) const { return LoadAt<int32_t>(Place(index)); }
PA_VarBlock RoutineCall::VariableAt(int index) const { return LoadAt<PA_VarBlock>(Place(index)); }
void* RoutineCall::ElementAt(int index) const { return Place(index); }

std::u16string RoutineCall::ResultText() const { return host_.strings().Text(text_); }
HostPicture RoutineCall::ResultPicture() const { return LoadAt<HostPicture>(&slot_); }
HostHandle RoutineCall::ResultBlob() const { return LoadAt<HostHandle>(&slot_); }
std::vector<unsigned char> RoutineCall::ResultBlobBytes() const {
  return host_.handles().Bytes(ResultBlob());
}

void RoutineCall::AfterCall() {
  for (size_t i = 0; i < storage_.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    if (types_[i] == Type::Picture) host_.pictures().HandOver(PictureAt(index));
    if (types_[i] == Type::Blob) {
      host_.handles().HandOver(HandleAt(index));
      madeHandles_.push_back(HandleAt(index));
    }
    // A variable parameter is the host's variable: what the module stored in it is the host's.
    if (types_[i] == Type::Variable) HandOverValue(host_, VariableAt(index));
  }
  if (result_ == ResultType::Picture) host_.pictures().HandOver(ResultPicture());
  if (result_ == ResultType::Blob) host_.handles().HandOver(ResultBlob());
}

}  // namespace hostsim
