// A host with the older interface's model, a frame window holding the host's current window,
// and Vendrix loaded and initialised. The windows are the simulated desktop's: a Windows build
// (the tier run under a headless Wine, where no window opens) has none, and its host has no
// current window.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Host.h"
#include "HostSelectors.h"
#include "LegacyInterfaceModel.h"
#include "LegacyRoutineCall.h"
#include "quimbal/quimbal.h"
#include "win32/user32.h"

class VendrixTest : public ::testing::Test {
 protected:
  static constexpr LONG_PTR kFrameStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

  void SetUp() override {
#ifndef _WIN32
    frame_ = tkwin::CreateTestWindow(800, 600);
    SetWindowLongPtrA(frame_, GWL_STYLE, kFrameStyle);
    SetWindowPos(frame_, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    menu_ = CreateMenu();
    SetMenu(frame_, menu_);
    current_ = tkwin::CreateTestWindow(200, 100, frame_);
    qb_SetCurrentNativeWindow(current_);
    tkwin::ResetWindowCallCounts();
#endif
    folder_ = NewFolder();
    if (loadOnSetUp_) module_ = &host_.Load(VENDRIX_MODULE);
  }

  void TearDown() override {
    host_.UnloadAll();
    const hostsim::TeardownReport report = host_.Report();
    EXPECT_TRUE(report.Clean()) << report.Text();
#ifndef _WIN32
    qb_SetCurrentNativeWindow(nullptr);
    tkwin::DestroyTestWindow(current_);
    tkwin::DestroyTestWindow(frame_);
    DestroyMenu(menu_);
#endif
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // A new empty folder of the test's own under the system's temporary folder.
  static std::string NewFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path folder =
          std::filesystem::temp_directory_path() / ("vendrix_test_" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(folder, error)) return folder.string();
    }
    throw std::runtime_error("no temporary folder could be made");
  }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  // Journal entries of the older interface, without handle memory traffic.
  std::vector<hostsim::JournalEntry> Requests() {
    std::vector<hostsim::JournalEntry> found;
    for (const auto& e : host_.journal().entries())
      if (e.selector != -434) found.push_back(e);
    return found;
  }

  // From now on the nth handle lock goes unanswered (no pointer, no error), as a host that cannot
  // lock leaves it; every other memory call gets the model's answer. RemoveOverride(-434) ends it.
  void LeaveLockUnanswered(int n) {
    auto locks = std::make_shared<int>(0);
    host_.handlers().Override(-434, [locks, n](hostsim::CallContext& call) {
      if (call.block.param1 == eHM_Lock && ++*locks == n) return;
      (*call.host.handlers().Model(-434, call.block.param1, hostsim::Interface::Legacy))(call);
    }, hostsim::Interface::Legacy);
  }

  // From now on, right after the host answers the nth text transfer (-424), host code runs
  // routine 48 with the text record at `place` as its answer parameter, so that the record comes
  // to hold `answer` in a new handle and its old one is freed: a routine that changes a text the
  // running routine holds. RemoveOverride(-424) ends it.
  void ReplaceTextAfterTransfer(int n, void* place, const std::string& answer) {
    auto transfers = std::make_shared<int>(0);
    host_.handlers().Override(-424, [this, transfers, n, place, answer](hostsim::CallContext& call) {
      (*call.host.handlers().Model(-424, call.block.param1, hostsim::Interface::Legacy))(call);
      if (++*transfers != n) return;
      model_.textAnswer = 0;
      model_.textReply = answer;
      hostsim::LegacyRoutineCall replace(host_);
      replace.AddText("");
      replace.AddRaw(place);
      replace.AddShort(0);
      replace.Run(*module_, 48);
    }, hostsim::Interface::Legacy);
  }

  // From now on, right after the host answers the first call of `selector` whose param1 is
  // `operation` (any, when negative), host code runs `run` once: it may run routines of the
  // module that change what the waiting routine holds. RemoveOverride(selector) ends it.
  void RunAfterHostCall(int16_t selector, int64_t operation, std::function<void()> run) {
    auto done = std::make_shared<bool>(false);
    host_.handlers().Override(selector, [selector, operation, run, done](hostsim::CallContext& call) {
      const int64_t asked = call.block.param1;
      if (const hostsim::Handler* model =
              call.host.handlers().Model(selector, asked, hostsim::Interface::Legacy))
        (*model)(call);
      if (*done || (operation >= 0 && asked != operation)) return;
      *done = true;
      run();
    }, hostsim::Interface::Legacy);
  }

  hostsim::Host host_;
  hostsim::LegacyInterfaceModel& model_ = host_.AddModel<hostsim::LegacyInterfaceModel>();
  hostsim::Module* module_ = nullptr;
  bool loadOnSetUp_ = true;
  HWND frame_ = nullptr;
  HWND current_ = nullptr;
  HMENU menu_ = nullptr;
  std::string folder_;
};
