// How a handler reads its parameters and writes its answer. Parameters are read straight from
// the host's parameter array (parameter i through pointer i-1); an integer answer fills the
// first four bytes of the result slot and leaves the other four alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "PluginRecords.h"
#include "Unaligned.h"

namespace tabrel {

class CommandArgs {
 public:
  CommandArgs(int routine, void* result, void** params)
      : routine_(routine), result_(result), params_(params) {}

  int Routine() const { return routine_; }

  int32_t Long(int index) const { return Load<int32_t>(index); }
  uint32_t Id(int index) const { return static_cast<uint32_t>(Load<int32_t>(index)); }
  // Heights and widths: only the low 16 bits are read.
  uint16_t Word(int index) const { return Load<uint16_t>(index); }
  double Real(int index) const { return Load<double>(index); }
  bool Flag(int index) const { return Long(index) != 0; }
  // The host string's units, copied; a length of 0 reads as empty. A string that cannot be read
  // (no record, a negative length, or units without a text pointer) answers nothing: the command
  // then changes nothing, where reading it as empty would write an empty cell over the one at
  // its place.
  std::optional<std::u16string> Text(int index) const;

  void AnswerLong(int32_t value) const { tkpa::StoreAt(result_, value); }
  // Routine 78: the result slot holds the host string whose text is replaced.
  PA_Unistring* ResultString() const;
  // Routine 105: writes a 32-bit value into the place that parameter i points at.
  void SetLongParameter(int index, int32_t value) const { tkpa::StoreAt(Place(index), value); }

 private:
  void* Place(int index) const { return params_ == nullptr ? nullptr : params_[index - 1]; }
  template <typename T>
  T Load(int index) const { return tkpa::LoadAt<T>(Place(index)); }

  int routine_;
  void* result_;
  void** params_;
};

}  // namespace tabrel
