// The process object: it owns the command-line words, the logger and the localizer, and runs
// the program through its two hooks, DoRun then DoQuit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qorn/VError.h"
#include "qorn/VFileSystem.h"
#include "qorn/VLog.h"
#include "qorn/VString.h"

namespace qorn {

class VObject {
 public:
  virtual ~VObject() = default;
  virtual void DebugDump(std::string& out) const { out += "VObject"; }
};

class IMessageable {
 public:
  virtual ~IMessageable() = default;
  virtual void DoMessage() {}
};

// The library's two memory managers: the process needs both before it starts.
class VCppMemMgr {
 public:
  static VCppMemMgr* Get();
  static VCppMemMgr* Create(int allocatorKind);
};
class VMemSlotMgr {
 public:
  static VMemSlotMgr* Get();
  static VMemSlotMgr* Create();
};

constexpr OsType kBUNDLE_FOLDER = Signature("BNDL");

class VProcess : public VObject, public virtual IMessageable {
 public:
  VProcess(int argc, const char* const* argv);
  ~VProcess() override;
  VProcess(const VProcess&) = delete;
  VProcess& operator=(const VProcess&) = delete;

  static VProcess* Get();

  virtual bool Init(uint32_t flags);
  // Clears the task's errors, then calls DoRun and DoQuit.
  void Run();
  virtual void QuitAsynchronously() {}
  virtual void RetainResourceFile() {}
  // The folder of a kind: kBUNDLE_FOLDER is the application bundle that holds the executable
  // (<bundle>/Contents/MacOS/<program>), or the executable's folder outside a bundle.
  virtual std::unique_ptr<VFolder> RetainFolder(OsType kind) const;
  virtual OsType GetLogSourceIdentifier() const { return Signature("qorn"); }
  virtual bool DoCheckSystemVersion() { return true; }

  const std::vector<VString>& GetCommandLine() const { return fArgs; }
  ILogger* GetLogger() const { return fLogger; }
  void SetLogger(ILogger* logger) { fLogger = logger; }
  const ILocalizer* GetLocalizer() const { return fLocalizer.get(); }
  void SetLocalizer(std::shared_ptr<const ILocalizer> localizer) { fLocalizer = std::move(localizer); }

  // Tools that run the process inside another program name the bundle folder here.
  static void SetBundleFolderOverride(const VFilePath& folder);

 protected:
  virtual void DoRun() {}
  virtual void DoQuit() {}

 private:
  std::vector<VString> fArgs;
  ILogger* fLogger = nullptr;
  std::shared_ptr<const ILocalizer> fLocalizer;
};

}  // namespace qorn
