// The parameters and result slot of one routine call of the older interface, each parameter in
// storage exactly as wide as its kind: 2-byte shorts, 4-byte longints, 256-byte length-prefixed
// Mac strings, 10-byte text records (an int16 length and a handle), 8-byte handles for pictures
// and BLOBs, 260-byte variable records. The result slot is 8 bytes for every kind (a text result:
// the slot points at a text record). What the host makes for the call is released
// with it; handles the module leaves in parameters or the result become the host's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LegacyVarRecords.h"
#include "PluginRecords.h"

namespace hostsim {

class Host;
class Module;

class LegacyRoutineCall {
 public:
  explicit LegacyRoutineCall(Host& host);
  LegacyRoutineCall(const LegacyRoutineCall&) = delete;
  LegacyRoutineCall& operator=(const LegacyRoutineCall&) = delete;
  ~LegacyRoutineCall();

  // Parameters, numbered from 1; each returns its number. Texts and strings are Mac bytes.
  int AddShort(int16_t value);
  int AddLong(int32_t value);
  int AddString(const std::string& mac);  // at most 255 bytes kept
  int AddText(const std::string& mac);
  int AddNullText();
  int AddHandle(const std::vector<unsigned char>& bytes);  // a picture or BLOB
  int AddNullHandle();
  int AddVariable(const PA_VarBlock& record);
  int AddRaw(void* element);
  // Array variables: kinds 15 (int16), 16 (int32), 18 (texts) and 21 (fixed-size strings).
  // Element 0 exists and is empty; count = values.size().
  int AddIntegerArray(const std::vector<int16_t>& values);
  int AddLongintArray(const std::vector<int32_t>& values);
  int AddTextArray(const std::vector<std::string>& mac);
  int AddStringArray(const std::vector<std::string>& mac, int16_t elementSize);

  void ExpectTextResult();  // the slot points at a text record
  void PresetSlot(int64_t value) { slot_ = value; }

  void Run(Module& module, int32_t routine);
  // For code that runs in the test itself instead of a module's routine: the block a routine
  // gets, and then what Run does after the routine (the host takes over the handles left in text
  // and handle places and the text result).
  PluginBlock Block() { return PluginBlock{elements_.data(), &slot_, nullptr}; }
  void TakeOver();

  int16_t ShortAt(int index) const;
  int32_t LongAt(int index) const;
  std::string StringAt(int index) const;  // Mac bytes
  std::string TextAt(int index) const;    // Mac bytes of the text's handle
  int16_t TextLengthAt(int index) const;
  HostHandle HandleAt(int index) const;
  std::vector<unsigned char> HandleBytesAt(int index) const;

  int64_t Slot() const { return slot_; }
  int32_t ResultLong() const { return static_cast<int32_t>(slot_); }
  std::string ResultText() const;
  int16_t ResultTextLength() const { return resultText_.length; }

  void** parameters() { return elements_.data(); }

 private:
  enum class Type { Short, Long, String, Text, Handle, Variable, Raw };
  int Add(Type type, const void* bytes, size_t size);
  int AddArray(const PA_VarBlock& record);  // tracks every handle the record holds
  unsigned char* Place(int index) const;
  HostHandle MakeHandle(const void* bytes, size_t size);
  void Track(HostHandle handle);

  Host& host_;
  std::vector<std::unique_ptr<unsigned char[]>> storage_;
  std::vector<Type> types_;
  std::vector<void*> elements_;
  std::vector<HostHandle> handles_;  // every handle the call's places held, to release
  bool textResult_ = false;
  LegacyTextRecord resultText_{0, nullptr};
  int64_t slot_ = 0;
};

}  // namespace hostsim
