/*
 * Reports updater failures as qorn errors that carry named text parameters, such as the paths
 * involved and a reason. The public functions differ in which parameters they gather; each ends in
 * one helper that builds the error object and pushes it. No C++ exception is thrown here, so the
 * caller runs on after the call and must return or check its error context itself. The code passed
 * in comes back, so a caller can report and return in one statement.
 */
#include "VUpdateEngineError.h"

#include <cstring>
#include <memory>

using qorn::VError;

namespace {

VError Push(VError code, std::initializer_list<std::pair<const char*, std::string>> params) {
  // A success code pushes nothing, so a result can be passed through unchecked without leaving an
  // error behind.
  if (code == qorn::VE_OK) return code;
  auto error = std::make_shared<qorn::VErrorBase>(code, 0);
  for (const auto& p : params) error->GetBag().SetString(p.first, p.second);
  qorn::PushError(std::move(error));
  return code;
}

}  // namespace

VError ThrowErrorWithPath(VError code, const qorn::VFilePath& path) {
  return Push(code, {{"path", path.GetPath()}});
}

VError ThrowErrorWithPathAndReason(VError code, const qorn::VFilePath& path, const std::string& reason) {
  return Push(code, {{"path", path.GetPath()}, {"reason", reason}});
}

VError ThrowErrorWithPaths(VError code, const qorn::VFilePath& source,
                           const qorn::VFilePath& destination) {
  return Push(code, {{"srcPath", source.GetPath()}, {"dstPath", destination.GetPath()}});
}

// The caller picks the parameter names here, where ThrowErrorWithPaths fixes them as srcPath and
// dstPath.
VError ThrowErrorWithNamedPaths(VError code, const char* sourceName, const qorn::VFilePath& source,
                                const char* destinationName, const qorn::VFilePath& destination) {
  return Push(code, {{sourceName, source.GetPath()}, {destinationName, destination.GetPath()}});
}

// The cause matters only when failure.systemError is 0; with 13, say, the reason comes from that
// number and cause is ignored.
VError ThrowErrorWithFailure(VError code, const char* sourceName, const qorn::VFilePath& source,
                             const char* destinationName, const qorn::VFilePath& destination,
                             VError cause, const qorn::FileSystemFailure& failure) {
  std::string reason;
  if (failure.systemError != 0) {
    char buffer[256];
    reason = strerror_r(failure.systemError, buffer, sizeof buffer);
  } else {
    // This temporary error object only supplies the text for cause; it is not pushed, so a single
    // error is reported.
    reason = qorn::VErrorBase(cause, 0).GetErrorString().ToStdString();
  }
  return ThrowErrorWithReason(code, sourceName, source, destinationName, destination, failure.path,
                              reason);
}

VError ThrowErrorWithReason(VError code, const char* sourceName, const qorn::VFilePath& source,
                            const char* destinationName, const qorn::VFilePath& destination,
                            const std::string& failedPath, const std::string& reason) {
  return Push(code, {{sourceName, source.GetPath()},
                     {destinationName, destination.GetPath()},
                     {"failedPath", failedPath},
                     {"reason", reason}});
}

VError ThrowServiceError(VError code, const qorn::VString& serviceName) {
  return Push(code, {{"ServiceName", serviceName.ToStdString()}});
}
