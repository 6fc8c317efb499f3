// The calendar area's code linked into the test, answered in-process by the simulator as the
// probe module (the test's gCallTK is the probe's callback), so that tests reach the module
// state, the area objects and the pictures directly. Each test starts the plug-in as the host
// does (-1 with a 5120 host) with its Resources folder in a temporary bundle, on a pinned clock
// and time zone, and shuts it down (-2) at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "AreaModel.h"
#include "Host.h"
#include "TestSupport.h"
#include "HostCall.h"
#include "ProbePaths.h"
#include "TKPluginAPI.h"
#include "area/entry/PluginMain.h"
#include "area/object/VNArea.h"
#include "area/module/VNModuleState.h"
#include "area/module/VNResources.h"
#include "win32/key_state.h"
#include "win32/kernel32_text.h"
#include "win32/system_clock.h"

// 2021-04-15 10:00:00 UTC.
constexpr int64_t kPinnedNow = 1618480800000;
constexpr DWORD kPinnedTimer = 1000000;

// A plug-in area as the host keeps it, sending in-process area events through PluginMain to the
// area routine: 1 for calendar areas, 8, 12, 15 or 19 for popups.
class InProcessArea {
 public:
  InProcessArea(PA_AreaRect rect, HWND window, HDC dc, int32_t routine = 1) : rect_(rect), routine_(routine) {
    properties_.window = static_cast<int64_t>(reinterpret_cast<intptr_t>(window));
    properties_.deviceContext = static_cast<int64_t>(reinterpret_cast<intptr_t>(dc));
  }

  // Sends an event; value goes into the value field unless the event carries the properties.
  PA_AreaEventBlock Send(int16_t code, int64_t value = 0, int16_t vertical = 0, int16_t horizontal = 0) {
    PA_AreaEventBlock record;
    std::memset(&record, 0, sizeof record);
    record.eventCode = code;
    record.value = value;
    record.vertical = vertical;
    record.horizontal = horizontal;
    if (code == 16 || code == 26 || code == 600 || code == 602)
      record.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(&properties_));
    PA_Unistring name{static_cast<int32_t>(name_.size()), name_.data(), 0, 0};
    PA_Unistring objectName{0, nullptr, 0, 0};
    int64_t unused = 0;
    void* parameters[6] = {&record, &rect_, &name, &reference_, &unused, &objectName};
    int64_t result = 0;
    PluginBlock block{parameters, &result, nullptr};
    PluginMain(routine_, &block);
    return record;
  }

  VNArea* Area() const { return VNArea::FindArea(static_cast<int32_t>(reference_)); }
  int64_t reference() const { return reference_; }
  void SetRect(PA_AreaRect rect) { rect_ = rect; }
  PA_AreaPropertiesBlock& properties() { return properties_; }

 private:
  PA_AreaRect rect_;
  int32_t routine_;
  std::u16string name_ = u"vCalendar";
  int64_t reference_ = 0;
  PA_AreaPropertiesBlock properties_{};
};

class AreaInProcess : public ::testing::Test {
 public:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    tkwin::SetClock(kPinnedTimer, kPinnedNow);
    module_ = &host.Load(ProbePath("TKProbe"));
    gCallTK = reinterpret_cast<HostCallback>(module_->callback());
    sErrorCode = 0;
    bundle_ = std::filesystem::temp_directory_path() /
              ("vintrel-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(bundle_ / "Contents" / "Linux64");
    std::filesystem::create_directories(Resources());
    Start();
  }
  void TearDown() override {
    Stop();
    gCallTK = nullptr;
    sErrorCode = 0;
    tkwin::UseMachineClock();
    tkwin::ReleaseAllKeys();
    win32sim::ResetLocale();
    std::filesystem::remove_all(bundle_);
  }

  // -1 for a host of version, with the module path inside the temporary bundle.
  void Start(int32_t version = 5120) {
    gHostVersion = version;
    PluginMain(-1, nullptr);
    gModulePath.SetCString((bundle_ / "Contents" / "Linux64" / "Vintrel.TKX").c_str());
  }
  void Stop() { PluginMain(-2, nullptr); }

  std::filesystem::path Resources() const { return bundle_ / "Contents" / "Resources"; }
  void WriteResource(const std::string& name, const std::string& bytes) {
    std::ofstream(Resources() / name, std::ios::binary) << bytes;
  }
  bool Clean() { return HostReportClean(host); }

  hostsim::Host host;
  hostsim::AreaModel& areas = host.AddModel<hostsim::AreaModel>();
  hostsim::Module* module_ = nullptr;
  std::filesystem::path bundle_;
};

// In-process tests whose areas lie on one test window and draw on its device context.
class AreaInProcessOnWindow : public AreaInProcess {
 public:
  void TearDown() override {
    AreaInProcess::TearDown();
    ReleaseDC(window, dc);
    tkwin::DestroyTestWindow(window);
  }

 protected:
  // Sends the creation event and answers the area made.
  VNArea& Create(InProcessArea& area) {
    area.Send(16);
    VNArea* made = area.Area();
    EXPECT_NE(made, nullptr);
    return *made;
  }
  // An update on the window's device context (a 5120 host hands it over in the value field): the
  // area is drawn and has its view.
  void Draw(InProcessArea& area) { area.Send(6, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc))); }

  HWND window = tkwin::CreateTestWindow(300, 200);
  HDC dc = GetDC(window);
  InProcessArea host1{{0, 0, 100, 200}, window, dc};
};
