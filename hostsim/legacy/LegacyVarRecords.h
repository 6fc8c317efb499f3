// Variable records of the older interface as the host keeps and hands them out: 260-byte records
// whose texts (kind 2), pictures (10), BLOBs (30) and arrays (13 to 22) live in handles, arrays
// of texts (18), pictures (19) and arrays (13) with more handles inside their elements. Builders
// for records tests and host answers need, a deep copy for what the host hands out, and the
// release of everything a record holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HandleHeap.h"
#include "PluginRecords.h"

namespace hostsim {

// A text record: int16 length, then the handle of the characters (10 bytes, packed to 2).
#pragma pack(push, 2)
struct LegacyTextRecord {
  int16_t length;
  HostHandle handle;
};
#pragma pack(pop)
static_assert(sizeof(LegacyTextRecord) == 10);
static_assert(offsetof(LegacyTextRecord, handle) == 2);

// Offsets in an older record.
constexpr size_t kLegacyValueAt = 2;
constexpr size_t kLegacyHandleAt = 6;    // pictures, BLOBs and arrays
constexpr size_t kLegacyTextHandleAt = 4;  // kind 2: the text record's handle

PA_VarBlock LegacyRecord(uint8_t kind);  // every other byte zero
// Texts (kind 2), BLOBs (30) and pictures (10, the bytes as given, trailer included).
PA_VarBlock LegacyTextValue(HandleHeap& heap, const std::string& mac, int owner);
PA_VarBlock LegacyHandleValue(HandleHeap& heap, uint8_t kind,
                               const std::vector<unsigned char>& bytes, int owner);
PA_VarBlock LegacyLongintValue(int32_t value);
// Arrays with element 0 present and empty: integers (15), longints (16), texts (18) and strings
// (21: `elementSize`-byte host strings).
PA_VarBlock LegacyIntegerArray(HandleHeap& heap, const std::vector<int16_t>& values, int owner);
PA_VarBlock LegacyLongintArray(HandleHeap& heap, const std::vector<int32_t>& values, int owner);
PA_VarBlock LegacyTextArray(HandleHeap& heap, const std::vector<std::string>& mac, int owner);
PA_VarBlock LegacyStringArray(HandleHeap& heap, const std::vector<std::string>& mac,
                              int16_t elementSize, int owner);

// Every handle the record holds, the ones inside its elements included (nested arrays too).
std::vector<HostHandle> LegacyRecordHandles(const HandleHeap& heap, const PA_VarBlock& record);
// Whether every handle the record names is live.
bool LegacyRecordIsLive(const HandleHeap& heap, const PA_VarBlock& record);
// A copy whose handles are new copies owned by `owner`.
PA_VarBlock CopyLegacyRecord(HandleHeap& heap, const PA_VarBlock& record, int owner);
// Frees every handle the record holds, as `caller`.
void ReleaseLegacyRecord(HandleHeap& heap, const PA_VarBlock& record, int caller);

// The text of kind 2, the host string of kinds 0 and 24, or the handle's bytes of kinds 10 and
// 30, as the host reads them.
std::string LegacyRecordText(const HandleHeap& heap, const PA_VarBlock& record);

}  // namespace hostsim
