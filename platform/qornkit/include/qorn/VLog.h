// Logging of the class library: a message is a bag (text, level, component signature) handed to
// the process's logger; the file logger writes one line per message.
#pragma once

#include <cstdint>
#include <string>

#include "qorn/VFilePath.h"
#include "qorn/VString.h"
#include "qorn/VValueBag.h"

namespace qorn {

namespace ILoggerBagKeys {
extern const char* const message;
extern const char* const level;                // 32-bit integer: 6 error, 4 information, 3 debug
extern const char* const component_signature;  // 32-bit integer, four characters
}  // namespace ILoggerBagKeys

constexpr uint32_t EML_Debug = 3;
constexpr uint32_t EML_Information = 4;
constexpr uint32_t EML_Warning = 5;
constexpr uint32_t EML_Error = 6;

class ILogger {
 public:
  virtual ~ILogger() = default;
  virtual void LogBag(const VValueBag& message) = 0;
  // The closing call of a run: whatever is pending is written.
  virtual void LogMessagesClosing() {}
};

// Writes "<folder><log name>_1.txt", one line per message:
//   2014-03-07 09:05:31,042 INFO  TKUP - text
// (local date and time with milliseconds, level name padded to five, component, text; carriage
// returns and line feeds inside the text are written as \r and \n). A file deleted while the
// logger writes it (alone or with its folder) is made again with the lines it held.
class VLog4jMsgFileLogger : public ILogger {
 public:
  VLog4jMsgFileLogger(VFilePath folder, VString logName);
  ~VLog4jMsgFileLogger() override;

  bool Start();
  void Stop();
  bool IsLogging() const { return fFd >= 0; }
  const VFilePath& GetLogFolderPath() const { return fFolder; }
  const VString& GetLogName() const { return fLogName; }

  void LogBag(const VValueBag& message) override;

  static std::string LevelName(uint32_t level);

 private:
  std::string FilePath() const;
  // Makes the file again when it has lost its name (see above).
  void KeepFileNamed();

  VFilePath fFolder;
  VString fLogName;
  int fFd = -1;
};

}  // namespace qorn
