/*
 * Copies string records and pointers out of the host's slots with memcpy, so that a slot need not
 * be aligned.
 */
#include "CommandArgs.h"

namespace tabrel {

std::optional<std::u16string> CommandArgs::Text(int index) const {
  const void* place = params_ == nullptr ? nullptr : params_[index - 1];
  if (place == nullptr) return std::nullopt;
  PA_Unistring record;
  std::memcpy(&record, place, sizeof record);
  const int32_t length = record.length;
  const char16_t* units = record.text;
  // Tested before the pointer, so an empty text without units still reads as empty.
  if (length == 0) return std::u16string();
  if (length < 0 || units == nullptr) return std::nullopt;
  return std::u16string(units, static_cast<size_t>(length));
}

PA_Unistring* CommandArgs::ResultString() const {
  if (result_ == nullptr) return nullptr;
  PA_Unistring* record = nullptr;
  std::memcpy(&record, result_, sizeof record);
  return record;
}

}  // namespace tabrel
