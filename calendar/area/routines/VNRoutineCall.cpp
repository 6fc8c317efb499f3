/*
 * Carries values between a routine's handler and the host's parameter block. Integers, longints,
 * variables and written dates go through the host's PA_ calls, while bytes, texts, read dates and
 * the result are copied straight from or to the block's memory. The direct parameter accesses find
 * their storage through Place, and a missing one reads as zero or empty and takes no write.
 * Nothing is cached, so each getter reads the block anew.
 */
#include "area/routines/VNRoutineCall.h"

#include <cstring>

#include "TKPluginAPI.h"
#include "area/object/VNArea.h"

namespace {

// The host's storage of a parameter; null when the host passed none.
void* Place(PluginBlock* block, int index) {
  // Parameter 1 is slot 0, so an index below 1 would reach before the array. The upper end is not
  // tested here: it rests on the dispatcher's check of the declared parameters.
  if (block == nullptr || block->parameters == nullptr || index < 1) return nullptr;
  return block->parameters[index - 1];
}

}  // namespace

VNAdvancedProperties* VNRoutineCall::Settings() const {
  return mArea != nullptr ? mArea->GetAdvancedProperties(true) : nullptr;
}

int16_t VNRoutineCall::Integer(int index) const {
  return PA_GetShortParameter(mBlock, static_cast<int16_t>(index));
}

uint8_t VNRoutineCall::Byte(int index) const {
  uint8_t value = 0;
  if (const void* place = Place(mBlock, index)) std::memcpy(&value, place, 1);
  return value;
}

int32_t VNRoutineCall::Longint(int index) const {
  return PA_GetLongParameter(mBlock, static_cast<int16_t>(index));
}

VNRoutineDate VNRoutineCall::Date(int index) const {
  VNRoutineDate date;
  const void* place = Place(mBlock, index);
  if (place == nullptr) return date;
  int32_t dayAndMonth = 0;
  std::memcpy(&dayAndMonth, place, sizeof dayAndMonth);
  std::memcpy(&date.year, static_cast<const char*>(place) + sizeof dayAndMonth, sizeof date.year);
  // For example, 0x0003000F gives day 15 and month 3.
  date.day = static_cast<int16_t>(dayAndMonth & 0xFFFF);
  date.month = static_cast<int16_t>(static_cast<uint32_t>(dayAndMonth) >> 16);
  return date;
}

XF::UString VNRoutineCall::Text(int index) const {
  XF::UString text;
  const void* place = Place(mBlock, index);
  if (place == nullptr) return text;
  PA_Unistring record;
  // Copies only the record; its text pointer still refers to the host's characters.
  std::memcpy(&record, place, sizeof record);
  if (record.text != nullptr && record.length > 0) text.SetUTF16(record.text, record.length);
  return text;
}

PA_VarBlock VNRoutineCall::Variable(int index) const {
  return PA_GetVariableParameter(mBlock, static_cast<int16_t>(index));
}

void VNRoutineCall::SetInteger(int index, int16_t value) {
  PA_SetShortParameter(mBlock, static_cast<int16_t>(index), value);
}

void VNRoutineCall::SetLongint(int index, int32_t value) {
  PA_SetLongParameter(mBlock, static_cast<int16_t>(index), value);
}

void VNRoutineCall::SetDate(int index, const VNRoutineDate& date) {
  PA_SetDateParameter(mBlock, static_cast<int16_t>(index), date.day, date.month, date.year);
}

void VNRoutineCall::SetText(int index, const XF::UString& text) {
  auto* place = static_cast<PA_Unistring*>(Place(mBlock, index));
  // A string without data is passed as an empty literal, never as null.
  if (place != nullptr) PA_SetUnistring(place, text.Data() != nullptr ? text.Data() : u"");
}

void VNRoutineCall::SetVariable(int index, const PA_VarBlock& record) {
  PA_SetVariableParameter(mBlock, static_cast<int16_t>(index), record, 0);
}

void VNRoutineCall::SetResult(int64_t value) {
  // All eight bytes are written, so a small value leaves no old bytes in the slot.
  if (mBlock != nullptr && mBlock->result != nullptr) std::memcpy(mBlock->result, &value, sizeof value);
}
