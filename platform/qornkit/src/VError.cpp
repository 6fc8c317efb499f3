/*
 * Collects errors per thread and turns single errors into text. A pushed error lands in the
 * thread's current context, which is its base context until an installer puts its own in front.
 * Installers nest: each remembers the context it replaced, restores it at its end and may hand its
 * errors down. Localizers are kept per component in one map shared by the threads under a lock.
 */
#include "qorn/VError.h"

#include <time.h>

#include <cerrno>
#include <mutex>

namespace qorn {

namespace {

struct TaskErrors {
  VErrorContext base;
  // Points into the object itself, so a copy would still refer to the original's base.
  VErrorContext* current = &base;
};

TaskErrors& ThisTask() {
  thread_local TaskErrors task;
  return task;
}

std::mutex& LocalizersLock() {
  static std::mutex lock;
  return lock;
}

std::map<OsType, std::shared_ptr<const ILocalizer>>& Localizers() {
  static std::map<OsType, std::shared_ptr<const ILocalizer>> localizers;
  return localizers;
}

}  // namespace

std::string SignatureText(OsType signature) {
  std::string out;
  // Highest byte first: 0x424E444C gives "BNDL", 0x00414243 gives "?ABC".
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((signature >> shift) & 0xFF);
    out += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return out;
}

void VErrorBase::RegisterLocalizer(OsType component, std::shared_ptr<const ILocalizer> localizer) {
  std::lock_guard<std::mutex> guard(LocalizersLock());
  Localizers()[component] = std::move(localizer);
}

void VErrorBase::UnregisterLocalizers() {
  std::lock_guard<std::mutex> guard(LocalizersLock());
  Localizers().clear();
}

VString VErrorBase::GetDescription() const {
  // Copied under the lock but used after it, so unregistering meanwhile cannot destroy the
  // localizer in mid-call.
  std::shared_ptr<const ILocalizer> localizer;
  {
    std::lock_guard<std::mutex> guard(LocalizersLock());
    auto it = Localizers().find(ErrorComponent(fError));
    if (it != Localizers().end()) localizer = it->second;
  }
  VString text;
  if (!localizer || !localizer->LocalizeErrorMessage(fError, text)) return VString();
  text.Format(fBag, true);
  return text;
}

VString VErrorBase::GetErrorString() const {
  std::string out = "Error " + SignatureText(ErrorComponent(fError)) + " " +
                    std::to_string(ErrorNumber(fError));
  if (fNativeError != 0) out += " (native " + std::to_string(fNativeError) + ")";
  std::string params;
  for (const auto& entry : fBag.GetValues()) {
    std::string value;
    fBag.GetString(entry.first, value);
    params += (params.empty() ? "" : ", ") + entry.first + "=" + value;
  }
  if (!params.empty()) out += " [" + params + "]";
  return VString(std::move(out));
}

void VErrorContext::TakeErrorsFrom(VErrorContext& other) {
  for (auto& e : other.fStack) fStack.push_back(std::move(e));
  other.fStack.clear();
}

VErrorContext* VErrorContext::GetCurrent() { return ThisTask().current; }

StErrorContextInstaller::StErrorContextInstaller(bool keepingErrors, bool /*silentContext*/)
    : fPrevious(ThisTask().current), fKeepingErrors(keepingErrors) {
  ThisTask().current = &fContext;
}

// Must run on the constructing thread, with nested installers ending in reverse order, or current
// is left on a dead context.
StErrorContextInstaller::~StErrorContextInstaller() {
  ThisTask().current = fPrevious;
  if (fKeepingErrors) fPrevious->TakeErrorsFrom(fContext);
}

// Reads the base context: errors in an installed context stay unseen here until handed down.
VError VTask::GetLastError() { return ThisTask().base.GetLastError(); }
VErrorContext* VTask::GetTaskContext() { return &ThisTask().base; }
void VTask::FlushErrors() { ThisTask().base.Flush(); }

void VTask::Sleep(int32_t milliseconds) {
  if (milliseconds <= 0) return;
  timespec ts{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  // nanosleep leaves the remaining time in ts, so a signal does not restart the whole wait.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void PushError(std::shared_ptr<VErrorBase> error) {
  VErrorContext::GetCurrent()->PushError(std::move(error));
}

// Throws no C++ exception. A null parameter is not set, so its "{p2}" stays in the localised text.
VError _ThrowError(VError error, const VString* p1, const VString* p2, const VString* p3) {
  auto e = std::make_shared<VErrorBase>(error, 0);
  if (p1) e->GetBag().SetString("p1", p1->ToStdString());
  if (p2) e->GetBag().SetString("p2", p2->ToStdString());
  if (p3) e->GetBag().SetString("p3", p3->ToStdString());
  PushError(std::move(e));
  return error;
}

}  // namespace qorn
