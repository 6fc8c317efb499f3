// The compatibility run-time's relocatable handles made in the host's heap: the host's handles
// and the run-time's handles are the same memory, so a module may lock a host picture through the
// run-time, and the teardown report sees run-time handles a module never freed.
#include "Host.h"
#include "quimbal/quimbal.h"

namespace hostsim {

namespace {

Host* gInstalled = nullptr;

Host& TheHost(void* context) { return *static_cast<Host*>(context); }

QbHandle NewHandle(void* context, int32_t size) {
  Host& host = TheHost(context);
  if (size < 0 || size > HandleHeap::kMaxSize || host.faults().OnMemoryRequest()) return nullptr;
  return host.handles().New(size, host.currentModule());
}

bool SetSize(void* context, QbHandle handle, int32_t size) {
  Host& host = TheHost(context);
  if (size < 0 || size > HandleHeap::kMaxSize) return false;
  if (host.handles().IsLive(handle) && size > host.handles().Size(handle) &&
      host.faults().OnMemoryRequest())
    return false;
  return host.handles().Resize(handle, size, host.currentModule());
}

int32_t GetSize(void* context, QbHandle handle) { return TheHost(context).handles().Size(handle); }

void Dispose(void* context, QbHandle handle) {
  Host& host = TheHost(context);
  host.handles().Dispose(handle, host.currentModule());
}

void Lock(void* context, QbHandle handle) {
  Host& host = TheHost(context);
  host.handles().Lock(handle, host.currentModule());
}

void Unlock(void* context, QbHandle handle) {
  Host& host = TheHost(context);
  host.handles().Unlock(handle, host.currentModule());
}

QbHandleProvider gProvider{nullptr, NewHandle, SetSize, GetSize, Dispose, Lock, Unlock};

}  // namespace

void InstallQuimbalHandles(Host& host) {
  gInstalled = &host;
  gProvider.context = &host;
  qb_SetHandleProvider(&gProvider);
}

void RemoveQuimbalHandles(Host& host) {
  if (gInstalled != &host) return;
  gInstalled = nullptr;
  qb_SetHandleProvider(nullptr);
}

}  // namespace hostsim
