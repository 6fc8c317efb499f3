// The CoreServices calls the updater makes: file references and opening a document or an
// application with the system.
#pragma once

#include <cstdint>

#include "macos/CoreFoundation.h"

using OSStatus = int32_t;
using OSErr = int16_t;
constexpr OSStatus noErr = 0;
constexpr OSStatus fnfErr = -43;
constexpr OSStatus kLSApplicationNotFoundErr = -10814;
constexpr OSStatus kLSLaunchInProgressErr = -10818;

struct FSRef {
  char path[4096];
};

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
// Opens the file with the desktop's default application for it, or starts the application
// bundle it names; never waits for what it started.
OSStatus LSOpenFSRef(const FSRef* ref, FSRef* launchedRef);

// The old resource manager: the reference number of the current resource file (0, the system's,
// until UseResFile makes another current). Nothing opens resource files on this platform.
int16_t CurResFile();
void UseResFile(int16_t reference);
