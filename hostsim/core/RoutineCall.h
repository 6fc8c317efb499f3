// The parameters and result slot of one routine call, laid out as the host lays them out: an
// array of 8-byte pointers, each to its parameter's storage of exactly its kind's width (2 for
// integers, 4 longints and times, 6 dates, 8 reals, pictures and blobs, 20 texts, 260 variables),
// and an 8-byte result slot. Text, blob and picture parameters are host objects made for the
// call and released with it; results and parameters that the module hands back become the host's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PluginRecords.h"

namespace hostsim {

class Host;

enum class ResultType { None, Short, Long, Time, Real, Text, Picture, Blob, Date };

class RoutineCall {
 public:
  explicit RoutineCall(Host& host);
  RoutineCall(const RoutineCall&) = delete;
  RoutineCall& operator=(const RoutineCall&) = delete;
  ~RoutineCall();

  // Parameters, numbered from 1 in the order added; each returns its number.
  int AddShort(int16_t value);
  int AddLong(int32_t value);
  int AddReal(double value);
  int AddText(const std::u16string& text);
  int AddPicture(HostPicture picture);  // the host keeps the picture's ownership
  int AddPictureBytes(const std::vector<unsigned char>& bytes);
  int AddBlob(const std::vector<unsigned char>& bytes);
  int AddNullBlob();
  int AddDate(int16_t day, int16_t month, int16_t year);
  int AddTime(int32_t seconds);
  int AddVariable(const PA_VarBlock& record);
  int AddRaw(void* element);  // an element passed as it is (pointer parameters, area records)

  // What the slot holds before the call: for real, text and date results a pointer to the host's
  // place for the value; for the others the given preset (0 unless set).
  void ExpectResult(ResultType type);
  void PresetSlot(int64_t value) { slot_ = value; }

  // Parameters after the call.
  int16_t ShortAt(int index) const;
  int32_t LongAt(int index) const;
  double RealAt(int index) const;
  std::u16string TextAt(int index) const;
  PA_Unistring UnistringAt(int index) const;
  HostPicture PictureAt(int index) const;
  HostHandle HandleAt(int index) const;
  std::vector<unsigned char> BlobAt(int index) const;
  PA_VarDate DateAt(int index) const;
  int32_t TimeAt(int index) const;
  PA_VarBlock VariableAt(int index) const;
  void* ElementAt(int index) const;

  // The result.
  int64_t Slot() const { return slot_; }
  double ResultReal() const { return real_; }
  std::u16string ResultText() const;
  HostPicture ResultPicture() const;
  HostHandle ResultBlob() const;
  std::vector<unsigned char> ResultBlobBytes() const;
  PA_VarDate ResultDate() const { return date_; }

  // What the entry point receives.
  void** parameters() { return elements_.data(); }
  void* resultSlot() { return &slot_; }
  size_t count() const { return storage_.size(); }

  // Called by Module::Call after the routine returns: the host takes over the pictures and
  // handles the module left in picture and blob places, and what it stored in variables.
  void AfterCall();

 private:
  enum class Type { Short, Long, Real, Text, Picture, Blob, Date, Time, Variable, Raw };
  int Add(Type type, const void* bytes, size_t size);
  unsigned char* Place(int index) const;
  Type TypeAt(int index) const;

  Host& host_;
  std::vector<std::unique_ptr<unsigned char[]>> storage_;
  std::vector<Type> types_;
  std::vector<void*> elements_;
  std::vector<HostHandle> madeHandles_;
  std::vector<HostPicture> madePictures_;
  std::vector<HostPicture> lentPictures_;  // passed by the test with AddPicture: not released
  ResultType result_ = ResultType::None;
  int64_t slot_ = 0;
  double real_ = 0;
  PA_Unistring text_{};
  PA_VarDate date_{};
};

}  // namespace hostsim
