#include "TQTableStore.h"

#include <climits>
#include <cstring>

#include "TQMemory.h"

namespace {

TQLong Capacity(HostHandle entries, size_t entrySize) {
  if (entries == nullptr) return 0;
  return PA_GetHandleSize(entries) / static_cast<TQLong>(entrySize);
}

}  // namespace

HostHandle TQTableCreate() {
  HostHandle table = PA_NewHandle(static_cast<int32_t>(sizeof(TQTableHeader)));
  if (table == nullptr) {
    TQNoteRefusedMemory();
    return nullptr;
  }
  if (PA_LockHandle(table) == nullptr) {
    PA_DisposeHandle(table);
    TQNoteRefusedMemory();
    return nullptr;
  }
  TQTableHeader* header = TQTableHeaderOf(table);
  header->count = 0;
  header->capacity = 0;
  // Without an entries handle the table is still whole: the first growth makes one.
  header->entries = PA_NewHandle(0);
  if (header->entries != nullptr) PA_LockHandle(header->entries);
  return table;
}

void TQTableRelease(HostHandle table) {
  TQTableHeader* header = TQTableHeaderOf(table);
  if (header == nullptr) return;
  if (header->entries != nullptr) {
    PA_UnlockHandle(header->entries);
    PA_DisposeHandle(header->entries);
    header->entries = nullptr;
  }
  header->count = header->capacity = 0;
  PA_UnlockHandle(table);
  PA_DisposeHandle(table);
}

TQTableHeader* TQTableHeaderOf(HostHandle table) {
  return table != nullptr ? reinterpret_cast<TQTableHeader*>(*table) : nullptr;
}

char* TQTableEntry(HostHandle table, TQLong index, size_t entrySize) {
  TQTableHeader* header = TQTableHeaderOf(table);
  if (header == nullptr || header->entries == nullptr || *header->entries == nullptr) return nullptr;
  if (index < 0 || index >= header->count) return nullptr;
  return *header->entries + static_cast<size_t>(index) * entrySize;
}

TQLong TQTableGrow(HostHandle table, size_t entrySize) {
  TQTableHeader* header = TQTableHeaderOf(table);
  if (header == nullptr) return -1;
  const TQLong count = header->count + 1;
  if (header->entries == nullptr || count > header->capacity) {
    const TQLong limit = INT32_MAX / static_cast<TQLong>(entrySize);
    if (count > limit) {
      TQNoteRefusedMemory();
      return -1;
    }
    TQLong capacity = header->capacity < 8 ? 8 : header->capacity * 2;
    if (capacity > limit) capacity = limit;
    const auto bytes = static_cast<int32_t>(capacity * static_cast<TQLong>(entrySize));
    if (header->entries == nullptr) {
      header->entries = TQNewLockedHandle(bytes);
      if (header->entries == nullptr) return -1;
    } else if (!TQResizeLockedHandle(header->entries, bytes)) {
      return -1;
    }
    // Entries past count always read as cleared, whatever the host leaves in new memory.
    std::memset(*header->entries + static_cast<size_t>(header->capacity) * entrySize, 0,
                static_cast<size_t>(capacity - header->capacity) * entrySize);
    header->capacity = capacity;
  }
  header->count = count;
  std::memset(*header->entries + static_cast<size_t>(count - 1) * entrySize, 0, entrySize);
  return count - 1;
}

void TQTableSetCount(HostHandle table, TQLong count) {
  TQTableHeader* header = TQTableHeaderOf(table);
  if (header == nullptr) return;
  const TQLong capacity = header->entries != nullptr ? header->capacity : 0;
  header->count = count < 0 ? 0 : count > capacity ? capacity : count;
}

void TQTableSetEntries(HostHandle table, HostHandle entries, size_t entrySize) {
  TQTableHeader* header = TQTableHeaderOf(table);
  if (header == nullptr) return;
  header->entries = entries;
  header->capacity = Capacity(entries, entrySize);
  TQTableSetCount(table, header->count);
}
