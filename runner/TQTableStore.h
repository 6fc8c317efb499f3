// The storage both line tables share: a locked table handle holding a count and the handle of
// the entries (fixed-size records, one after the other, also kept locked). The local-variable
// table (TQLocalVars) and the code-line table (TQMethod) lay their own records over it.
//
// The entries handle grows by doubling, not one entry at a time: every resize moves the whole
// table, so growing by one would make a method's parsing quadratic in its number of lines.
#pragma once

#include <cstddef>

#include "TKPluginAPI.h"
#include "TQTypes.h"

struct TQTableHeader {
  TQLong count;        // number of entries
  HostHandle entries;  // room for capacity records, the first count in use
  TQLong capacity;
};

// A new locked table handle, count 0, entries a new empty locked handle; null (the refusal
// counted) when the host gives no memory.
HostHandle TQTableCreate();
// Unlocks and disposes of the entries handle and the table handle (the entries' own texts are
// the caller's to dispose of first). Nothing for a null table.
void TQTableRelease(HostHandle table);
// The header inside a locked table handle, or null.
TQTableHeader* TQTableHeaderOf(HostHandle table);
// Entry index of a table, or null for a null table, a missing entries handle or an index outside
// 0 to count - 1.
char* TQTableEntry(HostHandle table, TQLong index, size_t entrySize);
// Raises count by one and makes room for the new last entry, cleared to zero. Returns its index,
// or -1 (count unchanged, the refusal counted, TQMemory.h) when the host refuses the memory.
TQLong TQTableGrow(HostHandle table, size_t entrySize);
// Sets count, never beyond the entries the entries handle has room for (entries past the old
// count read as cleared).
void TQTableSetCount(HostHandle table, TQLong count);
// Replaces the entries handle; count is cut to what the new handle holds.
void TQTableSetEntries(HostHandle table, HostHandle entries, size_t entrySize);
