// The open-file registry: the int32 references of the files routine 19 opened, in one
// relocatable handle of count x 4 bytes. Slots are only appended; a closed file's slot holds -1.
// The reference 0 never enters it.
#pragma once

#include <cstdint>

extern int32_t gOpenFilesCount;

void ResetOpenFiles();
void FreeOpenFiles();  // forgets the registry; the files stay open
void RegisterOpenFile(int32_t reference);
bool IsOpenFile(int32_t reference);
void UnregisterOpenFile(int32_t reference);
// The registry's slots in order (for tests and diagnostics).
int32_t OpenFileSlot(int32_t index);
