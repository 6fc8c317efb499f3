#include "qorn/VProcess.h"

#include <unistd.h>

#include <cerrno>

namespace qorn {

namespace {

VProcess* gProcess = nullptr;

VFilePath& BundleOverride() {
  static VFilePath folder;
  return folder;
}

std::string ExecutablePath() {
  std::string buffer(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return std::string();
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

}  // namespace

VCppMemMgr* VCppMemMgr::Get() {
  static VCppMemMgr* manager = nullptr;
  return manager ? manager : (manager = Create(0));
}
VCppMemMgr* VCppMemMgr::Create(int /*allocatorKind*/) {
  static VCppMemMgr manager;
  return &manager;
}
VMemSlotMgr* VMemSlotMgr::Get() {
  static VMemSlotMgr* manager = nullptr;
  return manager ? manager : (manager = Create());
}
VMemSlotMgr* VMemSlotMgr::Create() {
  static VMemSlotMgr manager;
  return &manager;
}

VProcess::VProcess(int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i) fArgs.emplace_back(argv[i] ? argv[i] : "");
  gProcess = this;
}

VProcess::~VProcess() {
  if (gProcess == this) gProcess = nullptr;
}

VProcess* VProcess::Get() { return gProcess; }

bool VProcess::Init(uint32_t /*flags*/) { return VCppMemMgr::Get() && VMemSlotMgr::Get(); }

void VProcess::Run() {
  VTask::FlushErrors();
  DoRun();
  DoQuit();
}

void VProcess::SetBundleFolderOverride(const VFilePath& folder) { BundleOverride() = folder; }

std::unique_ptr<VFolder> VProcess::RetainFolder(OsType kind) const {
  if (kind != kBUNDLE_FOLDER) return nullptr;
  if (!BundleOverride().IsEmpty()) return std::make_unique<VFolder>(BundleOverride());
  VFilePath exe = VFilePath::FromPosix(ExecutablePath());
  if (exe.IsEmpty()) return nullptr;
  VFilePath folder = exe.GetParent();
  VFilePath contents = folder.GetParent();
  if (folder.GetName() == "MacOS" && contents.GetName() == "Contents")
    return std::make_unique<VFolder>(contents.GetParent());
  return std::make_unique<VFolder>(folder);
}

}  // namespace qorn
