#include "OpenFiles.h"

#include <cstring>

#include "quimbal/quimbal.h"

int32_t gOpenFilesCount = 0;

namespace {

QbHandle gOpenFilesHandle = nullptr;

int32_t SlotAt(int32_t index) {
  int32_t value;
  std::memcpy(&value, *gOpenFilesHandle + 4 * index, sizeof value);
  return value;
}

void StoreSlot(int32_t index, int32_t value) {
  qb_HLock(gOpenFilesHandle);
  std::memcpy(*gOpenFilesHandle + 4 * index, &value, sizeof value);
  qb_HUnlock(gOpenFilesHandle);
}

}  // namespace

void ResetOpenFiles() {
  gOpenFilesCount = 0;
  gOpenFilesHandle = nullptr;
}

void FreeOpenFiles() {
  if (gOpenFilesHandle != nullptr) qb_DisposeHandle(gOpenFilesHandle);
  gOpenFilesHandle = nullptr;
  gOpenFilesCount = 0;
}

void RegisterOpenFile(int32_t reference) {
  if (reference == 0) return;
  const int32_t size = (gOpenFilesCount + 1) * 4;
  if (gOpenFilesHandle == nullptr) {
    gOpenFilesHandle = qb_NewHandle(size);
    if (gOpenFilesHandle == nullptr) return;
  } else if (qb_SetHandleSize(gOpenFilesHandle, size) != qbNoErr) {
    return;
  }
  StoreSlot(gOpenFilesCount, reference);
  ++gOpenFilesCount;
}

bool ReserveOpenFileSlot() {
  const int32_t size = (gOpenFilesCount + 1) * 4;
  if (gOpenFilesHandle == nullptr) {
    gOpenFilesHandle = qb_NewHandle(size);
    return gOpenFilesHandle != nullptr;
  }
  return qb_GetHandleSize(gOpenFilesHandle) >= size ||
         qb_SetHandleSize(gOpenFilesHandle, size) == qbNoErr;
}

void ReleaseOpenFileSlot() {
  if (gOpenFilesHandle == nullptr) return;
  if (gOpenFilesCount == 0) {  // made for the file that did not open
    qb_DisposeHandle(gOpenFilesHandle);
    gOpenFilesHandle = nullptr;
    return;
  }
  qb_SetHandleSize(gOpenFilesHandle, gOpenFilesCount * 4);
}

bool IsOpenFile(int32_t reference) {
  // -1 marks a closed slot: it names no file.
  if (reference == 0 || reference == -1 || gOpenFilesHandle == nullptr) return false;
  for (int32_t i = 0; i < gOpenFilesCount; ++i)
    if (SlotAt(i) == reference) return true;
  return false;
}

void UnregisterOpenFile(int32_t reference) {
  if (reference == 0 || reference == -1 || gOpenFilesHandle == nullptr) return;
  for (int32_t i = 0; i < gOpenFilesCount; ++i) {
    if (SlotAt(i) == reference) {
      StoreSlot(i, -1);
      return;
    }
  }
}

int32_t OpenFileSlot(int32_t index) {
  if (gOpenFilesHandle == nullptr || index < 0 || index >= gOpenFilesCount) return 0;
  return SlotAt(index);
}
