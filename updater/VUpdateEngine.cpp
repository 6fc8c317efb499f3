// The updater's frame: construction, initialisation and localisation, the command line, the
// run with its report, and the log file.
#include "VUpdateEngine.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "FolderOverlap.h"
#include "LogFilePlace.h"
#include "Logging.h"
#include "VUpdateEngineError.h"
#include "macos/CoreServices.h"
#include "qorn/VSystem.h"

const char* const kUsageText =
    "TKUpdater [OPTIONS] <path of app to update> <path of update>\r\n"
    "\r\n"
    "Updates an existing TK application residing at <path of app to update> using newer versions tored <path of update>.\r\n"
    "Options:\r\n"
    "  * --silent if present this option will ensure that no message is displayedin case of error. Errors are still logged though.  * --caller-log <CallerLog> specifies a file to communicate with caller\r\n"
    "  * --log-dir <LogFolder> specifies a folder for the updater will write \r\n"
    "its log file.\r\n"
    "  * --pid <pid> specifies the caller's pid if caller must be waited for. \r\n"
    "  * --client-info <file> path of the client customization file. Using this \r\n"
    "option IMPLIES that application is a TK-based client, which incurs special \r\n"
    "processing.\r\n"
    "  * --win-service-id <service name> indicates that application should be\r\n"
    "stopped and restarted using Windows service control.\r\n"
    "  * --restart-params <TKLink path> indicates the full path to the TKLink\r\n"
    "file that will be passed back to the restarted application. This does not\r\n"
    "apply if the application is started as a service.\r\n"
    "  * --install-path <path> indicates the where the updated app should be installed\r\n"
    "instead of <path of app to update>.\r\n"
    "Return code: 0 if updating went well. 1 if parameters are problematic. 2 if update encountered errors\r\n";

void PrintUsage() { fprintf(stderr, "\r\n%s\r\n", kUsageText); }

void FixFolderPathSpec(qorn::VFilePath& path) { path = path.AsFolder(); }

VUpdateEngine::VUpdateEngine(int argc, const char* const* argv) : qorn::VProcess(argc, argv) {
  // Test setting: a shorter longest wait for the caller (never a longer one).
  if (const char* wait = getenv("TK_UPDATER_TEST_MAX_WAIT_MS")) {
    int32_t ms = 0;
    if (qorn::VString(wait).GetLong(&ms) && ms >= 0 && static_cast<uint32_t>(ms) < fMaxWaitMs)
      fMaxWaitMs = static_cast<uint32_t>(ms);
  }
}

VUpdateEngine::~VUpdateEngine() {
  fLocalizationManager.reset();
  if (GetLogger() == fLogger.get()) SetLogger(nullptr);
}

bool VUpdateEngine::Init(uint32_t flags) {
  if (!qorn::VProcess::Init(flags)) return false;
  _InitLocalizationManager();
  return true;
}

bool VUpdateEngine::_InitLocalizationManager() {
  std::unique_ptr<qorn::VFolder> bundle = RetainFolder(qorn::kBUNDLE_FOLDER);
  qorn::VFilePath folder = bundle ? bundle->GetPath() : qorn::VFilePath();
  fLocalizationManager = std::make_shared<qorn::VLocalizationManager>(
      qorn::VComponentManager::GetLocalizationLanguage(folder, true));
  fLocalizationManager->LoadDefaultLocalizationFoldersForComponentOrPlugin(folder);
  SetLocalizer(fLocalizationManager);
  qorn::VUTIManager::GetUTIManager()->SetLocalizationManager(fLocalizationManager);
  for (const char* component : {"qorn", "xmlc", "UPTK"}) {
    char sig[5] = {component[0], component[1], component[2], component[3], 0};
    qorn::VErrorBase::RegisterLocalizer(qorn::Signature(sig), fLocalizationManager);
  }
  return true;
}

namespace {

// True for an option of the grammar written with its value attached ("pid=123"), which the
// grammar does not read.
bool IsOptionWithValueAttached(const std::string& name) {
  const size_t equals = name.find('=');
  if (equals == std::string::npos) return false;
  const std::string option = name.substr(0, equals);
  for (const char* known :
       {"pid", "silent", "restart-params", "install-path", "caller-log", "log-dir", "client-info"})
    if (option == known) return true;
  return false;
}

}  // namespace

bool VUpdateEngine::_InitFromCommandLine() {
  const std::vector<qorn::VString>& words = GetCommandLine();
  if (words.size() < 3) return false;
  bool result = true;
  const size_t count = words.size();
  // The application and update paths are the first positional word and the one after it, taken
  // once: an empty first word leaves the application path empty (reported as not found), and a
  // later word must not take its place, which would update one of the paths with the other.
  bool pathsTaken = false;
  for (size_t i = 1; i < count; ++i) {
    const std::string& w = words[i].ToStdString();
    const bool hasNext = i + 1 < count;
    if (w.compare(0, 2, "--") == 0) {
      qorn::VString name(w.substr(2));
      name.ToLowerCase();
      const std::string& n = name.ToStdString();
      if (IsOptionWithValueAttached(n)) {
        // "--pid=123" or "--client-info=/C/info.json" is refused rather than skipped: without
        // its value the run would not wait for its caller, or would not carry the client's link
        // file over to the update.
        result = false;
      } else if (n == "pid") {
        fCallerPid = -1;
        if (hasNext) {
          // Anything but a whole number is refused: skipping the wait would swap the
          // application under a running caller.
          int32_t pid = -1;
          if (words[i + 1].GetLong(&pid)) {
            fCallerPid = pid;
          } else {
            result = false;
          }
          ++i;
        }
      } else if (n == "silent") {
        fSilent = true;
      } else if (n == "restart-params") {
        if (hasNext) fRestartParamsPath = qorn::VFilePath::FromPosix(words[++i].ToStdString());
      } else if (n == "install-path") {
        // An empty value names no install path, before the application path (which then fills
        // it) as after it (which keeps it): the update goes to the application's own path.
        if (hasNext && !words[++i].IsEmpty()) {
          fInstallPath = qorn::VFilePath::FromPosix(words[i].ToStdString());
          FixFolderPathSpec(fInstallPath);
        }
      } else if (n == "caller-log") {
        fCallerLog = true;
        if (hasNext) ++i;
      } else if (n == "log-dir") {
        if (hasNext) {
          fLogFolderPath = qorn::VFilePath::FromPosix(words[++i].ToStdString());
          FixFolderPathSpec(fLogFolderPath);
        }
      } else if (n == "client-info") {
        if (hasNext) fClientInfoPath = qorn::VFilePath::FromPosix(words[++i].ToStdString());
      }
      // Any other option is skipped; the word after it is read as usual.
    } else if (!pathsTaken) {
      pathsTaken = true;
      fAppPath = qorn::VFilePath::FromPosix(w);
      FixFolderPathSpec(fAppPath);
      if (hasNext) {
        fUpdatePath = qorn::VFilePath::FromPosix(words[++i].ToStdString());
        FixFolderPathSpec(fUpdatePath);
      }
      if (fInstallPath.IsEmpty()) fInstallPath = fAppPath;
    }
    // A further positional word is skipped.
  }
  return result;
}

bool VUpdateEngine::_InitLog() {
  if (fLogFolderPath.IsEmpty() || !fLogFolderPath.IsFolder()) return false;
  // A log folder in the application, the update or the install path (where a "--log-dir" whose
  // value was left out puts it) would leave the log file as a stray file in the bundle that is
  // installed, or send it to the trash with the old copy: refused, before anything is written.
  // An update that overlaps the application is refused before anything is copied, so a log
  // folder in it (beside the application) harms nothing.
  const bool updateRefused = Overlap(fUpdatePath, fAppPath);
  for (const qorn::VFilePath* bundle : {&fAppPath, &fInstallPath, &fUpdatePath}) {
    if (bundle == &fUpdatePath && updateRefused) continue;
    if (!bundle->IsEmpty() && LiesInside(fLogFolderPath, *bundle)) {
      ThrowErrorWithPath(VE_UPDATER_LOG_FOLDER_IN_BUNDLE, fLogFolderPath);
      return false;
    }
  }
  qorn::VFolder folder(fLogFolderPath);
  if (!folder.Exists() && folder.CreateRecursive() != qorn::VE_OK) return false;
  qorn::VTime now = qorn::VTime::Now();
  qorn::VString name;
  name.Printf("%04d-%02d-%02d_%02d-%02d-%02d_log", now.GetYear(), now.GetMonth(), now.GetDay(),
              now.GetHour(), now.GetMinute(), now.GetSecond());
  // The logger opens its file by name: a link, a pipe or a second name of another file put
  // there beforehand by whoever can write in the log folder is refused as a log that does not
  // start, before the logger follows it.
  if (!PrepareLogFile(LogFilePath(fLogFolderPath, name))) {
    qorn::_ThrowError(VE_UPDATER_LOG_FAILED);
    return false;
  }
  fLogger = std::make_unique<qorn::VLog4jMsgFileLogger>(fLogFolderPath, name);
  SetLogger(fLogger.get());
  fLogger->Start();
  if (!fLogger->IsLogging()) {
    qorn::_ThrowError(VE_UPDATER_LOG_FAILED);
    return false;
  }
  return true;
}

void VUpdateEngine::_DeInitLog() {
  if (qorn::ILogger* logger = GetLogger()) logger->LogMessagesClosing();
  if (fLogger) {
    fLogger->Stop();
    if (GetLogger() == fLogger.get()) SetLogger(nullptr);
    fLogger.reset();
  }
}

qorn::VFilePath VUpdateEngine::_GetLogFilePath() const {
  // A logger that did not start wrote no file: the user is not sent to look for it.
  if (!fLogger || !fLogger->IsLogging()) return qorn::VFilePath();
  return LogFilePath(fLogger->GetLogFolderPath(), fLogger->GetLogName());
}

void VUpdateEngine::DoRun() {
  qorn::StErrorContextInstaller errorContext(true, true);
  qorn::VErrorContext* context = errorContext.GetContext();

  if (!_InitFromCommandLine()) {
    qorn::_ThrowError(qorn::VE_INVALID_PARAMETER);
  } else {
    _InitLog();
    if (!context->IsEmpty()) fSilent = false;
  }

  qorn::VString date, time;
  qorn::VTime::Now().FormatByOS(date, time, true);
  LogInfo("Updater starting - %S - %S", &date, &time);

  if (context->IsEmpty()) {
    // Whatever a step throws ends the update as a failure with its report, not the program.
    try {
      _ApplyUpdate();
    } catch (const std::exception& e) {
      LogError("Unexpected failure: %s", e.what());
      qorn::_ThrowError(VE_UPDATER_INSTALL_FAILED);
    }
  }

  DumpErrorStack(context, true);

  qorn::VTime::Now().FormatByOS(date, time, true);
  qorn::VFilePath logFile = _GetLogFilePath();

  if (!context->IsEmpty()) {
    LogInfo("Update failed - %S - %S", &date, &time);
    if (!fSilent) {
      const qorn::VErrorBase& last = *context->GetErrorStack().back();
      qorn::VString message = last.GetDescription();
      if (message.IsEmpty()) message = last.GetErrorString();
      if (!logFile.IsEmpty()) {
        qorn::VString more = qorn::LocalizeString(
            "MoreInformationsAvailableInLogFile",
            "More information is available in the log file '{LogFilePath}'");
        qorn::VValueBag bag;
        bag.SetString("LogFilePath", logFile.GetPath());
        more.Format(bag, true);
        if (!more.IsEmpty()) {
          qorn::VString tail;
          tail.Printf("\r\n%s", more.c_str());
          message.AppendString(tail);
        }
      }
      uint32_t answer = 0;
      qorn::VSystem::DisplayNotification(qorn::VString(), message, 2, &answer);
      if (answer == 3 && qorn::VFile(logFile).Exists()) {
        FSRef ref;
        if (FSPathMakeRef(reinterpret_cast<const UInt8*>(logFile.GetPath().c_str()), &ref, nullptr) ==
            noErr)
          LSOpenFSRef(&ref, nullptr);
      }
    }
  } else {
    LogInfo("Update successful - %S - %S", &date, &time);
  }
}

void VUpdateEngine::DoQuit() { _DeInitLog(); }

int RunUpdaterProgram(int argc, const char* const* argv) {
  if (!qorn::VCppMemMgr::Get() && !qorn::VCppMemMgr::Create(0)) return 1;
  if (!qorn::VMemSlotMgr::Get() && !qorn::VMemSlotMgr::Create()) return 1;
  int exitCode = 0;
  {
    VUpdateEngine engine(argc, argv);
    if (engine.Init(32)) engine.Run();
    qorn::VError last = qorn::VTask::GetLastError();
    if (last == qorn::VE_OK) {
      exitCode = 0;
    } else if (last == qorn::VE_INVALID_PARAMETER) {
      // Once the streams went back to the caller, nothing more is written to them.
      if (!StandardStreamsClosed()) PrintUsage();
      exitCode = 1;
    } else {
      exitCode = 2;
    }
  }
  qorn::VTask::FlushErrors();
  return exitCode;
}
