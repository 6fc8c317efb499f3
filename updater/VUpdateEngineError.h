// The updater's errors (component 'UPTK') and the functions that push them with their named
// parameters on the current error context.
#pragma once

#include "qorn/VError.h"
#include "qorn/VFilePath.h"
#include "qorn/VFileSystem.h"
#include "qorn/VString.h"

constexpr qorn::OsType kCOMPONENT_UPDATER = qorn::Signature("UPTK");

constexpr qorn::VError MakeUpdaterError(uint32_t number) {
  return qorn::MakeError(kCOMPONENT_UPDATER, number);
}

constexpr qorn::VError VE_UPDATER_WAIT_TIMEOUT = MakeUpdaterError(1);
constexpr qorn::VError VE_UPDATER_APP_NOT_FOUND = MakeUpdaterError(2);
constexpr qorn::VError VE_UPDATER_UPDATE_NOT_FOUND = MakeUpdaterError(3);
constexpr qorn::VError VE_UPDATER_CANNOT_CREATE_CLIENT_LOCAL = MakeUpdaterError(7);
constexpr qorn::VError VE_UPDATER_CANNOT_COPY_FILE = MakeUpdaterError(8);
constexpr qorn::VError VE_UPDATER_CANNOT_RENAME_APP = MakeUpdaterError(11);
constexpr qorn::VError VE_UPDATER_CANNOT_CREATE_INSTALL_PARENT = MakeUpdaterError(12);
constexpr qorn::VError VE_UPDATER_CANNOT_COPY_UPDATE = MakeUpdaterError(13);
constexpr qorn::VError VE_UPDATER_UPDATE_INSIDE_APP = MakeUpdaterError(14);
constexpr qorn::VError VE_UPDATER_ANOTHER_UPDATE_RUNNING = MakeUpdaterError(15);
constexpr qorn::VError VE_UPDATER_BAD_CLIENT_INFO = MakeUpdaterError(41);
constexpr qorn::VError VE_UPDATER_BAD_UPDATE_EXECUTABLE = MakeUpdaterError(42);
constexpr qorn::VError VE_UPDATER_INSTALL_FAILED = MakeUpdaterError(100);
constexpr qorn::VError VE_UPDATER_LOG_FAILED = MakeUpdaterError(101);
constexpr qorn::VError VE_UPDATER_LOG_FOLDER_IN_BUNDLE = MakeUpdaterError(102);
constexpr qorn::VError VE_UPDATER_RESTART_FAILED = MakeUpdaterError(120);

// Each pushes an error (native code 0) with its parameters when code is not 0; returns code.
qorn::VError ThrowErrorWithPath(qorn::VError code, const qorn::VFilePath& path);
// "path" and "reason", why nothing was done there.
qorn::VError ThrowErrorWithPathAndReason(qorn::VError code, const qorn::VFilePath& path,
                                         const std::string& reason);
qorn::VError ThrowErrorWithPaths(qorn::VError code, const qorn::VFilePath& source,
                                 const qorn::VFilePath& destination);
qorn::VError ThrowErrorWithNamedPaths(qorn::VError code, const char* sourceName,
                                      const qorn::VFilePath& source, const char* destinationName,
                                      const qorn::VFilePath& destination);
// The same with two more: "failedPath", the item the failing file operation was working on, and
// "reason", the system's text for its error number (or the cause's error string when the
// system gave none).
qorn::VError ThrowErrorWithFailure(qorn::VError code, const char* sourceName,
                                   const qorn::VFilePath& source, const char* destinationName,
                                   const qorn::VFilePath& destination, qorn::VError cause,
                                   const qorn::FileSystemFailure& failure);
// The same with "failedPath" and a reason given as text.
qorn::VError ThrowErrorWithReason(qorn::VError code, const char* sourceName,
                                  const qorn::VFilePath& source, const char* destinationName,
                                  const qorn::VFilePath& destination, const std::string& failedPath,
                                  const std::string& reason);
qorn::VError ThrowServiceError(qorn::VError code, const qorn::VString& serviceName);
