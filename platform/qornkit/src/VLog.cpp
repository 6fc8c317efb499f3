#include "qorn/VLog.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "qorn/VError.h"

namespace qorn {

namespace ILoggerBagKeys {
const char* const message = "message";
const char* const level = "level";
const char* const component_signature = "component_signature";
}  // namespace ILoggerBagKeys

VLog4jMsgFileLogger::VLog4jMsgFileLogger(VFilePath folder, VString logName)
    : fFolder(std::move(folder)), fLogName(std::move(logName)) {}

VLog4jMsgFileLogger::~VLog4jMsgFileLogger() { Stop(); }

bool VLog4jMsgFileLogger::Start() {
  if (fFd >= 0) return true;
  if (!fFolder.IsFolder() || fLogName.IsEmpty()) return false;
  std::string path = fFolder.GetPath() + fLogName.ToStdString() + "_1.txt";
  fFd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  return fFd >= 0;
}

void VLog4jMsgFileLogger::Stop() {
  if (fFd >= 0) close(fFd);
  fFd = -1;
}

std::string VLog4jMsgFileLogger::LevelName(uint32_t level) {
  switch (level) {
    case 2: return "TRACE";
    case EML_Debug: return "DEBUG";
    case EML_Information: return "INFO";
    case EML_Warning: return "WARN";
    case EML_Error: return "ERROR";
    case 7: return "FATAL";
    default: return "L" + std::to_string(level);
  }
}

void VLog4jMsgFileLogger::LogBag(const VValueBag& message) {
  if (fFd < 0) return;
  std::string text;
  message.GetString(ILoggerBagKeys::message, text);
  int64_t level = 0, component = 0;
  message.GetLong(ILoggerBagKeys::level, level);
  message.GetLong(ILoggerBagKeys::component_signature, component);

  timeval now;
  gettimeofday(&now, nullptr);
  struct tm local;
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  char stamp[64];
  size_t n = strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  snprintf(stamp + n, sizeof stamp - n, ",%03d", static_cast<int>(now.tv_usec / 1000));

  std::string name = LevelName(static_cast<uint32_t>(level));
  name.resize(name.size() < 5 ? 5 : name.size(), ' ');
  std::string line = std::string(stamp) + " " + name + " " +
                     SignatureText(static_cast<OsType>(component)) + " - ";
  for (char c : text) {
    if (c == '\r') {
      line += "\\r";
    } else if (c == '\n') {
      line += "\\n";
    } else {
      line += c;
    }
  }
  line += '\n';
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t w = write(fFd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;  // a full disk loses the line, never the run
    p += w;
    left -= static_cast<size_t>(w);
  }
}

}  // namespace qorn
