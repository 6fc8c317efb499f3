#include "qorn/VLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "qorn/VError.h"
#include "qorn/VFileSystem.h"

namespace qorn {

namespace ILoggerBagKeys {
const char* const message = "message";
const char* const level = "level";
const char* const component_signature = "component_signature";
}  // namespace ILoggerBagKeys

VLog4jMsgFileLogger::VLog4jMsgFileLogger(VFilePath folder, VString logName)
    : fFolder(std::move(folder)), fLogName(std::move(logName)) {}

VLog4jMsgFileLogger::~VLog4jMsgFileLogger() { Stop(); }

std::string VLog4jMsgFileLogger::FilePath() const {
  return fFolder.GetPath() + fLogName.ToStdString() + "_1.txt";
}

bool VLog4jMsgFileLogger::Start() {
  if (fFd >= 0) return true;
  if (!fFolder.IsFolder() || fLogName.IsEmpty()) return false;
  // Opened for reading too: should the file lose its name, its lines are copied into a new one.
  fFd = open(FilePath().c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  return fFd >= 0;
}

void VLog4jMsgFileLogger::KeepFileNamed() {
  struct stat held;
  if (fstat(fFd, &held) != 0 || held.st_nlink != 0) return;
  // The file was deleted, alone or with its folder, while the run writes it: the run's record
  // would end with the run. The folder and the file are made again, as when the log started, and
  // the new file first gets the lines written so far. A file that someone else put there
  // meanwhile is only appended to (another updater started in the same second writes the same
  // log and copies the lines itself); anything but a plain file with one name is not used, and
  // the lines go on into the deleted file as before.
  VFolder(fFolder).CreateRecursive();
  const std::string path = FilePath();
  const int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  bool created = true;
  int fd = open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = open(path.c_str(), flags);
  }
  if (fd < 0) return;
  struct stat named;
  if (fstat(fd, &named) != 0 || !S_ISREG(named.st_mode) || named.st_nlink != 1) {
    close(fd);
    return;
  }
  if (created) {
    char buffer[8192];
    off_t at = 0;
    for (;;) {
      const ssize_t n = pread(fFd, buffer, sizeof buffer, at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || !WriteAll(fd, buffer, static_cast<size_t>(n))) break;
      at += n;
    }
  }
  close(fFd);
  fFd = fd;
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
  KeepFileNamed();
  WriteAll(fFd, line.data(), line.size());  // a full disk loses the line, never the run
}

}  // namespace qorn
