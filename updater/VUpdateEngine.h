// The updater's process: reads the command line, starts the log, applies the update, reports.
#pragma once

#include <cstdint>
#include <memory>

#include "InstallLock.h"
#include "qorn/VFilePath.h"
#include "qorn/VFileSystem.h"
#include "qorn/VJSON.h"
#include "qorn/VLocalization.h"
#include "qorn/VLog.h"
#include "qorn/VProcess.h"

// The usage text: 19 lines, each ended by CR LF.
extern const char* const kUsageText;
// Writes "\r\n<usage>\r\n" to standard error.
void PrintUsage();

// Turns a file path into the folder path of the same name (/A/App.app -> /A/App.app/).
void FixFolderPathSpec(qorn::VFilePath& path);

// The program: runs one update and returns the exit code (0 done, 1 usage error, 2 failed).
int RunUpdaterProgram(int argc, const char* const* argv);

// True once the standard streams were handed back to the caller (closed and put on /dev/null).
bool StandardStreamsClosed();

class VUpdateEngine : public qorn::VProcess {
 public:
  VUpdateEngine(int argc, const char* const* argv);
  ~VUpdateEngine() override;

  bool Init(uint32_t flags) override;

  // Read-only views for tests and tools.
  const qorn::VFilePath& GetLogFolderPath() const { return fLogFolderPath; }
  const qorn::VFilePath& GetClientInfoPath() const { return fClientInfoPath; }
  const qorn::VFilePath& GetAppPath() const { return fAppPath; }
  const qorn::VFilePath& GetUpdatePath() const { return fUpdatePath; }
  const qorn::VFilePath& GetInstallPath() const { return fInstallPath; }
  const qorn::VFilePath& GetRestartParamsPath() const { return fRestartParamsPath; }
  int32_t GetCallerPid() const { return fCallerPid; }
  bool GetCallerLog() const { return fCallerLog; }
  bool GetSilent() const { return fSilent; }
  bool ParseCommandLine() { return _InitFromCommandLine(); }

  // The longest wait for the caller (and for another update of the same application): 59,999
  // ms, or less when TK_UPDATER_TEST_MAX_WAIT_MS (a test setting) asks for less.
  uint32_t GetMaxWaitMilliseconds() const { return fMaxWaitMs; }

 protected:
  void DoRun() override;
  void DoQuit() override;

 private:
  // Frame, localisation and command line.
  bool _InitLocalizationManager();
  bool _InitFromCommandLine();
  // Log file.
  bool _InitLog();
  void _DeInitLog();
  qorn::VFilePath _GetLogFilePath() const;
  // Caller handshake and wait.
  void _LogProgressToCaller(const char* word, int32_t number);
  void _CloseStandardStreams();
  bool _WaitForPidToQuit();
  // Update steps.
  void _ApplyUpdate();
  bool _MigrateUserData(const qorn::VFilePath& appPath, const qorn::VFilePath& updatePath);
  std::unique_ptr<qorn::VFolder> _SwapApplications(const qorn::VFolder& app, const qorn::VFolder& update,
                                                   const qorn::VFilePath& installPath);
  bool _ComputeTempFolderPath(const qorn::VFilePath& path, qorn::VFilePath& out,
                              const char* prefix) const;
  // Takes the lock beside the install path, waiting while another updater holds it, at most as
  // long as for the caller (*waited says whether it waited). False when it was not taken:
  // *timedOut tells a wait given up from a lock file that cannot be opened (*failure).
  bool _LockInstallPath(const qorn::VFilePath& installPath, bool* timedOut, bool* waited,
                        qorn::FileSystemFailure* failure);
  // With the lock held: moves to the trash, logging one line each, the staging folder and the old
  // copy that a run killed while it held the lock left beside the application, as that run
  // recorded them, when they still are what it made and are named as this updater names them.
  void _TrashLeftoversOfKilledRun(const qorn::VFilePath& installPath);
  // Before the application is looked for, when nothing is at its path: a run killed after it
  // gave the application its temporary name and before its copy took the install path (between
  // its two renames, or before the copy took a separate install path) left it there. When that
  // run's records in the lock file (free, left by a run that did not let go) say so and the
  // temporary name still holds the application it set aside, the application gets its path back
  // and the line says so. The lock is let go with the records left in place for the swap.
  void _PutBackApplicationOfKilledRun();
  // After a wait for the lock: logs which update the run that finished meanwhile installed (its
  // version and the update it came from), which this run now replaces.
  void _LogUpdateReplaced(const qorn::VFilePath& installPath);
  bool _LaunchApplication(const qorn::VFilePath& installPath);
  // Client customisation.
  bool _FinishClientCustomization();
  std::shared_ptr<qorn::VJSONValue> _ReadJSON(const qorn::VFilePath& file);
  bool _SetIPAdressOnClientPref(const qorn::VJSONValue& object, const qorn::VFilePath& updatePath);
  bool _FinishMacClientCustomization();
  // True when the folder that is to hold item lies inside the update, links resolved; otherwise
  // logs where it leads. The customisation and the migration write into the update only: a
  // link in an update (which anyone may have made) must not have them change files elsewhere.
  static bool _StaysInsideUpdate(const qorn::VFilePath& item, const qorn::VFilePath& updatePath);
  // The client link file as this run left it in the update (after its customisation, and again
  // after its migration copied the old one): another updater that customises the same update
  // meanwhile (a client of another server) would otherwise have this run install its link file.
  void _RememberLinkFile();
  // The bundle's client link file, "Contents/Database/ZuruzirOdariv.TKlink".
  static qorn::VFilePath _LinkFileOf(const qorn::VFilePath& bundle);
  // True when the copy about to be installed holds the link file as this run left it.
  bool _StagedLinkFileIsThisRuns(const qorn::VFilePath& staged) const;

  qorn::VFilePath fLogFolderPath;
  qorn::VFilePath fClientInfoPath;
  qorn::VFilePath fAppPath;
  qorn::VFilePath fUpdatePath;
  qorn::VFilePath fInstallPath;
  std::unique_ptr<qorn::VLog4jMsgFileLogger> fLogger;
  std::shared_ptr<qorn::VLocalizationManager> fLocalizationManager;
  int32_t fCallerPid = -1;
  bool fCallerLog = false;
  bool fSilent = false;
  qorn::VFilePath fRestartParamsPath;
  uint32_t fMaxWaitMs = 59999;
  // Held from the staging of the copy until the old copy is in the trash (or the run failed).
  InstallLock fInstallLock;
  // What _RememberLinkFile found: whether it could read it, whether the file was there, its bytes.
  struct LinkFileState {
    bool known = false;
    bool present = false;
    std::string bytes;
  } fLinkFile;
};
