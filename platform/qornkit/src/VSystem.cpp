#include "qorn/VSystem.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "qorn/VLog.h"
#include "qorn/VProcess.h"
#include "qorn/VProcessLauncher.h"

namespace qorn {

VTime VTime::Now() {
  VTime t;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  t.fYear = local.tm_year + 1900;
  t.fMonth = local.tm_mon + 1;
  t.fDay = local.tm_mday;
  t.fHour = local.tm_hour;
  t.fMinute = local.tm_min;
  t.fSecond = local.tm_sec;
  return t;
}

void VTime::FormatByOS(VString& outDate, VString& outTime, bool withSeconds) const {
  outDate.Printf("%04d-%02d-%02d", fYear, fMonth, fDay);
  if (withSeconds) {
    outTime.Printf("%02d:%02d:%02d", fHour, fMinute, fSecond);
  } else {
    outTime.Printf("%02d:%02d", fHour, fMinute);
  }
}

uint32_t VSystem::GetCurrentTime() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void VSystem::GetProcessList(std::vector<int32_t>& outPids) {
  outPids.clear();
  DIR* proc = opendir("/proc");
  if (!proc) return;
  while (dirent* entry = readdir(proc)) {
    int32_t pid = 0;
    if (!VString(entry->d_name).GetLong(&pid) || pid <= 0) continue;
    // "pid (name) S ...": the state follows the last ')'.
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // ended meanwhile
    size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size()) {
      char state = line[close + 2];
      if (state == 'Z' || state == 'X') continue;
    }
    outPids.push_back(pid);
  }
  closedir(proc);
}

VError VSystem::DisplayNotification(const VString& title, const VString& message,
                                    uint32_t /*options*/, uint32_t* outAnswer) {
  if (outAnswer) *outAnswer = 0;
  std::string text = title.IsEmpty() ? message.ToStdString()
                                     : title.ToStdString() + ": " + message.ToStdString();
  fprintf(stderr, "%s\n", text.c_str());
  fflush(stderr);
  if (VProcess* process = VProcess::Get()) {
    if (ILogger* logger = process->GetLogger()) {
      VValueBag bag;
      bag.SetString(ILoggerBagKeys::message, "Notification: " + text);
      bag.SetLong(ILoggerBagKeys::level, EML_Error);
      bag.SetLong(ILoggerBagKeys::component_signature, Signature("qorn"));
      logger->LogBag(bag);
    }
  }
  const char* display = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  if ((display && *display) || (wayland && *wayland)) {
    // The desktop's notifier, started on its own; nothing waits for it.
    std::string summary = title.IsEmpty() ? "TKUpdater" : title.ToStdString();
    VProcessLauncher::StartDetached({"notify-send", "--", summary, message.ToStdString()}, true);
  }
  return VE_OK;
}

}  // namespace qorn
