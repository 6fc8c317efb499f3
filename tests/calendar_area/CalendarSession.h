// The calendar plug-in's code in this process, answered by the host simulator as the probe
// module, for the programs that drive calendar areas without a test framework (the month view's
// fuzz target, benchmarks and demonstration): a host started with the plug-in (-1 on a 5120
// host, a pinned clock in UTC) and a window, and areas made and sent events as the host does.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "AreaModel.h"
#include "Host.h"
#include "HostCall.h"
#include "RoutineCall.h"
#include "TKPluginAPI.h"
#include "area/entry/PluginMain.h"
#include "area/module/VNModuleState.h"
#include "area/module/VNResources.h"
#include "area/object/VNArea.h"
#include "area/settings/VNAdvancedProperties.h"
#include "win32/gdi32.h"
#include "win32/system_clock.h"
#include "win32/user32.h"

namespace calendar_session {

class Session {
 public:
  // prepare runs before the plug-in starts: models whose answers its initialisation reads.
  Session(int width, int height, int64_t nowMilliseconds,
          const std::function<void(hostsim::Host&)>& prepare = nullptr) {
    setenv("TZ", "UTC", 1);
    tzset();
    tkwin::SetClock(1000000, nowMilliseconds);
    host_.AddModel<hostsim::AreaModel>();
    if (prepare) prepare(host_);
    hostsim::Module& probe = host_.Load(std::string(TK_BINARY_DIR) + "/bundles/TKProbe.bundle/Contents/Linux64/TKProbe.TKX");
    gCallTK = reinterpret_cast<HostCallback>(probe.callback());
    gHostVersion = 5120;
    PluginMain(-1, nullptr);
    // The built plug-in's Resources folder.
    gModulePath.SetCString(TK_BINARY_DIR "/bundles/Vintrel.bundle/Contents/Linux64/Vintrel.TKX");
    window_ = tkwin::CreateTestWindow(width, height);
    dc_ = GetDC(window_);
  }
  ~Session() {
    PluginMain(-2, nullptr);
    gCallTK = nullptr;
    ReleaseDC(window_, dc_);
    tkwin::DestroyTestWindow(window_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  hostsim::Host& host() { return host_; }
  // A routine of the plug-in, called as the host calls it.
  void Call(int32_t routine, hostsim::RoutineCall& call) {
    PluginBlock block{call.parameters(), call.resultSlot(), nullptr};
    PluginMain(routine, &block);
    call.AfterCall();
  }
  HWND window() const { return window_; }
  HDC dc() const { return dc_; }

 private:
  hostsim::Host host_;
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

// One calendar area on the session's window: made by event 16 and deleted by event 17, with its
// settings record (the area makes it on first need and deletes it with itself).
class SessionArea {
 public:
  SessionArea(Session& session, PA_AreaRect rect) : session_(session), rect_(rect) {
    properties_.window = static_cast<int64_t>(reinterpret_cast<intptr_t>(session.window()));
    properties_.deviceContext = static_cast<int64_t>(reinterpret_cast<intptr_t>(session.dc()));
    Send(16);
    area_ = VNArea::FindArea(static_cast<int32_t>(reference_));
    if (area_ == nullptr) return;
    settings_ = area_->GetAdvancedProperties(true);
  }
  ~SessionArea() {
    if (area_ != nullptr) Send(17);
  }
  SessionArea(const SessionArea&) = delete;
  SessionArea& operator=(const SessionArea&) = delete;

  void Send(int16_t code, int64_t value = 0) {
    PA_AreaEventBlock record{};
    record.eventCode = code;
    record.value = code == 16 ? static_cast<int64_t>(reinterpret_cast<intptr_t>(&properties_)) : value;
    PA_Unistring name{0, nullptr, 0, 0};
    int64_t unused = 0;
    void* parameters[6] = {&record, &rect_, &name, &reference_, &unused, &name};
    int64_t result = 0;
    PluginBlock block{parameters, &result, nullptr};
    PluginMain(1, &block);
  }
  // The update event of a 5120 host: drawn off screen and copied onto the window.
  void Update() { Send(6, static_cast<int64_t>(reinterpret_cast<intptr_t>(session_.dc()))); }

  // Null when the area could not be made.
  VNArea* area() const { return area_; }
  int32_t reference() const { return static_cast<int32_t>(reference_); }
  VNAdvancedProperties* settings() const { return settings_; }

 private:
  Session& session_;
  PA_AreaRect rect_;
  PA_AreaPropertiesBlock properties_{};
  int64_t reference_ = 0;
  VNArea* area_ = nullptr;
  VNAdvancedProperties* settings_ = nullptr;
};

}  // namespace calendar_session
