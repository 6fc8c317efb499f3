// The open-file registry: the int32 references of the files routine 19 opened, in one
// relocatable handle of count x 4 bytes. Slots are only appended; a closed file's slot holds -1.
// The reference 0 never enters it.
#pragma once

#include <cstdint>

extern int32_t gOpenFilesCount;

void ResetOpenFiles();
void FreeOpenFiles();  // forgets the registry; the files stay open
void RegisterOpenFile(int32_t reference);
// Room for one more slot, made before a file is opened: mode 0 empties a file as it opens it, so
// a file is opened only when its reference can then be registered. False when the registry
// could not grow. ReleaseOpenFileSlot gives the room back when no file opened, so that the
// registry again holds count x 4 bytes.
bool ReserveOpenFileSlot();
void ReleaseOpenFileSlot();
bool IsOpenFile(int32_t reference);
void UnregisterOpenFile(int32_t reference);
// The registry's slots in order (for tests and diagnostics).
int32_t OpenFileSlot(int32_t index);
