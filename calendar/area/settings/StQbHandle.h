// StQbHandle: owns a Quimbal handle for the length of a scope and disposes of it at the end,
// unless Release hands it on.
#pragma once

#include "quimbal/quimbal.h"

class StQbHandle {
 public:
  explicit StQbHandle(QbHandle handle = nullptr) : mHandle(handle) {}
  ~StQbHandle() { qb_DisposeHandle(mHandle); }
  StQbHandle(const StQbHandle&) = delete;
  StQbHandle& operator=(const StQbHandle&) = delete;

  QbHandle get() const { return mHandle; }
  // Gives the handle up: the caller owns it now.
  [[nodiscard]] QbHandle Release() {
    QbHandle handle = mHandle;
    mHandle = nullptr;
    return handle;
  }
  void Reset(QbHandle handle = nullptr) {
    qb_DisposeHandle(mHandle);
    mHandle = handle;
  }

 private:
  QbHandle mHandle;
};
