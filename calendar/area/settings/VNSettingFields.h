// The stored settings of VNAdvancedProperties as data: one descriptor per setting (its width and
// member), listed once in the order of the 'CALS' blob with the version that brought each field,
// and once in the transfer order of the settings dialog with its form variable. The blob reader,
// the blob writer and the dialog walk these tables instead of naming the 77 members each.
#pragma once

#include <cstddef>
#include <cstdint>

#include "area/settings/VNAdvancedProperties.h"

struct VNSettingField {
  enum class Kind : uint8_t { Byte, Short, Name };

  Kind kind;
  uint8_t VNAdvancedProperties::*byteMember;
  int16_t VNAdvancedProperties::*shortMember;
  XF::UString VNAdvancedProperties::*nameMember;

  static constexpr VNSettingField Byte(uint8_t VNAdvancedProperties::*member) {
    return {Kind::Byte, member, nullptr, nullptr};
  }
  static constexpr VNSettingField Short(int16_t VNAdvancedProperties::*member) {
    return {Kind::Short, nullptr, member, nullptr};
  }
  static constexpr VNSettingField Name(XF::UString VNAdvancedProperties::*member) {
    return {Kind::Name, nullptr, nullptr, member};
  }
};

// A field of the blob and the first version that carries it.
struct VNBlobField {
  VNSettingField field;
  int16_t sinceVersion;
};

// A setting exchanged with the settings dialog and its form variable (8-bit name).
struct VNDialogField {
  const char* variable;
  VNSettingField field;
};

// The blob's fields after the magic and the version, in stream order.
extern const VNBlobField kBlobFields[];
extern const size_t kBlobFieldCount;

// The 77 settings the dialog exchanges, in transfer order.
extern const VNDialogField kDialogFields[];
extern const size_t kDialogFieldCount;
