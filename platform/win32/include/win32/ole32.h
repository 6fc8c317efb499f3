// OLE32's initialisation. Nothing here needs OLE's services, so the stand-in only counts the
// calls, answering as the platform does: S_OK the first time, S_FALSE when already initialised.
#pragma once

#include <cstdint>

#include "win32/win32_types.h"

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

extern "C" {

// The reserved argument must be null (E_INVALIDARG otherwise, not counted).
HRESULT WINAPI OleInitialize(LPVOID reserved);

}  // extern "C"

namespace tkwin {

// Successful OleInitialize calls since the process started.
int OleInitializeCalls();

}  // namespace tkwin
