#include "VUpdateEngineError.h"

#include <memory>

using qorn::VError;

namespace {

VError Push(VError code, std::initializer_list<std::pair<const char*, std::string>> params) {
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

VError ThrowErrorWithPaths(VError code, const qorn::VFilePath& source,
                           const qorn::VFilePath& destination) {
  return Push(code, {{"srcPath", source.GetPath()}, {"dstPath", destination.GetPath()}});
}

VError ThrowErrorWithNamedPaths(VError code, const char* sourceName, const qorn::VFilePath& source,
                                const char* destinationName, const qorn::VFilePath& destination) {
  return Push(code, {{sourceName, source.GetPath()}, {destinationName, destination.GetPath()}});
}

VError ThrowServiceError(VError code, const qorn::VString& serviceName) {
  return Push(code, {{"ServiceName", serviceName.ToStdString()}});
}
