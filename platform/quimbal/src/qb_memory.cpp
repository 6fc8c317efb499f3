// Relocatable handles and pointer memory. Handles come from the installed provider (the host's
// heap, so that host handles and run-time handles are the same memory) or, without one, from a
// small heap of the run-time's own.
#include <cstdlib>
#include <cstring>
#include <map>

#include "quimbal/quimbal.h"

namespace {

const QbHandleProvider* gProvider = nullptr;
QbErr gMemError = qbNoErr;
constexpr int32_t kMaxHandleSize = 64 * 1024 * 1024;

// The run-time's own heap: the master pointer cell is the handle.
std::map<QbHandle, int32_t>& OwnHeap() {
  static auto* heap = new std::map<QbHandle, int32_t>;
  return *heap;
}

QbHandle OwnNew(int32_t size) {
  auto* cell = static_cast<char**>(std::malloc(sizeof(char*)));
  if (cell == nullptr) return nullptr;
  *cell = static_cast<char*>(std::calloc(1, size > 0 ? static_cast<size_t>(size) : 1));
  if (*cell == nullptr) {
    std::free(cell);
    return nullptr;
  }
  OwnHeap()[cell] = size;
  return cell;
}

}  // namespace

extern "C" {

void qb_SetHandleProvider(const QbHandleProvider* provider) { gProvider = provider; }

QbHandle qb_NewHandle(int32_t size) {
  QbHandle handle = nullptr;
  if (size >= 0 && size <= kMaxHandleSize)
    handle = gProvider != nullptr ? gProvider->newHandle(gProvider->context, size) : OwnNew(size);
  gMemError = handle != nullptr ? qbNoErr : qbMemFull;
  return handle;
}

QbErr qb_SetHandleSize(QbHandle handle, int32_t size) {
  if (handle == nullptr || size < 0) return gMemError = qbParamErr;
  if (size > kMaxHandleSize) return gMemError = qbMemFull;
  if (gProvider != nullptr) {
    gMemError = gProvider->setSize(gProvider->context, handle, size) ? qbNoErr : qbMemFull;
    return gMemError;
  }
  auto it = OwnHeap().find(handle);
  if (it == OwnHeap().end()) return gMemError = qbParamErr;
  char* grown = static_cast<char*>(std::realloc(*handle, size > 0 ? static_cast<size_t>(size) : 1));
  if (grown == nullptr) return gMemError = qbMemFull;
  if (size > it->second) std::memset(grown + it->second, 0, static_cast<size_t>(size - it->second));
  *handle = grown;
  it->second = size;
  return gMemError = qbNoErr;
}

int32_t qb_GetHandleSize(QbHandle handle) {
  if (handle == nullptr) return 0;
  if (gProvider != nullptr) {
    const int32_t size = gProvider->getSize(gProvider->context, handle);
    gMemError = size >= 0 ? qbNoErr : qbParamErr;
    return size >= 0 ? size : 0;
  }
  auto it = OwnHeap().find(handle);
  gMemError = it != OwnHeap().end() ? qbNoErr : qbParamErr;
  return it != OwnHeap().end() ? it->second : 0;
}

void qb_DisposeHandle(QbHandle handle) {
  if (handle == nullptr) return;
  if (gProvider != nullptr) {
    gProvider->dispose(gProvider->context, handle);
    return;
  }
  auto it = OwnHeap().find(handle);
  if (it == OwnHeap().end()) return;
  std::free(*handle);
  std::free(handle);
  OwnHeap().erase(it);
}

void qb_HLock(QbHandle handle) {
  if (handle != nullptr && gProvider != nullptr) gProvider->lock(gProvider->context, handle);
}

void qb_HUnlock(QbHandle handle) {
  if (handle != nullptr && gProvider != nullptr) gProvider->unlock(gProvider->context, handle);
}

QbErr qb_MemError() { return gMemError; }

char* qb_NewPtr(int32_t size) {
  char* pointer = nullptr;
  if (size >= 0 && size <= kMaxHandleSize)
    pointer = static_cast<char*>(std::malloc(size > 0 ? static_cast<size_t>(size) : 1));
  gMemError = pointer != nullptr ? qbNoErr : qbMemFull;
  return pointer;
}

char* qb_NewPtrClear(int32_t size) {
  char* pointer = qb_NewPtr(size);
  if (pointer != nullptr && size > 0) std::memset(pointer, 0, static_cast<size_t>(size));
  return pointer;
}

void qb_DisposePtr(char* pointer) { std::free(pointer); }

void qb_BlockMove(const void* source, void* destination, int32_t count) {
  if (source == nullptr || destination == nullptr || count <= 0) return;
  std::memmove(destination, source, static_cast<size_t>(count));
}

}  // extern "C"
