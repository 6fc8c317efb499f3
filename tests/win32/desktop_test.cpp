// The simulated desktop's clock, keyboard, OLE start-up, module file names and invalidation
// requests, as plug-ins and tests use them.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "win32/gdi32.h"
#include "win32/kernel32_module.h"
#include "win32/key_state.h"
#include "win32/ole32.h"
#include "win32/system_clock.h"
#include "win32/user32_paint.h"

namespace {

int64_t UnixMilliseconds(const FILETIME& time) {
  const uint64_t intervals = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<int64_t>(intervals - kFileTimeUnixEpoch) / 10000;
}

TEST(SystemClock, AFrozenClockMovesOnlyWhenAdvanced) {
  tkwin::SetClock(0xFFFFFF00u, 1618480800000);
  EXPECT_EQ(timeGetTime(), 0xFFFFFF00u);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  EXPECT_EQ(UnixMilliseconds(now), 1618480800000);
  tkwin::AdvanceClock(0x200);
  EXPECT_EQ(timeGetTime(), 0x100u);  // the timer wraps as the platform's does
  GetSystemTimeAsFileTime(&now);
  EXPECT_EQ(UnixMilliseconds(now), 1618480800512);
  tkwin::UseMachineClock();
  GetSystemTimeAsFileTime(&now);
  EXPECT_GT(UnixMilliseconds(now), 1618480800512);
}

TEST(KeyState, KeysReadAsDownWithTheHighBit) {
  tkwin::SetKeyDown(VK_SHIFT, true);
  tkwin::SetKeyDown(VK_ESCAPE, true);
  const struct {
    int key;
    bool down;
  } cases[] = {{VK_SHIFT, true}, {VK_ESCAPE, true}, {VK_CONTROL, false}, {0, false}, {255, false}, {-4, false}};
  for (const auto& c : cases) EXPECT_EQ(GetAsyncKeyState(c.key) < 0, c.down) << c.key;
  tkwin::SetKeyDown(VK_SHIFT, false);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  tkwin::ReleaseAllKeys();
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST(Ole, TheFirstInitialisationAnswersOkAndTheNextAlreadyDone) {
  const int before = tkwin::OleInitializeCalls();
  int reserved = 0;
  EXPECT_EQ(OleInitialize(&reserved), E_INVALIDARG);
  EXPECT_EQ(OleInitialize(nullptr), before == 0 ? S_OK : S_FALSE);
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  EXPECT_EQ(tkwin::OleInitializeCalls(), before + 2);
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST(ModuleFileName, TheFileThatHoldsTheAddress) {
  char16_t buffer[1024];
  // An address inside the stand-in's library names that library.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&timeGetTime), &info), 0);
  char* library = realpath(info.dli_fname, nullptr);
  const DWORD length = GetModuleFileNameW(reinterpret_cast<HMODULE>(reinterpret_cast<void*>(&timeGetTime)), buffer, 1024);
  EXPECT_EQ(std::u16string(buffer, length), Wide(library));
  free(library);
  // The program itself for null; a short buffer gets a cut, terminated path and its size.
  char self[1024] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  EXPECT_EQ(std::u16string(buffer, GetModuleFileNameW(nullptr, buffer, 1024)), Wide(self));
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 5), 5u);
  EXPECT_EQ(std::u16string(buffer), Wide(std::string(self, 4)));
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 0), 0u);
  EXPECT_EQ(GetModuleFileNameW(nullptr, nullptr, 10), 0u);
  // An address in no module.
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(uintptr_t{16}), buffer, 1024), 0u);
}

TEST(InvalidateRect, RequestsAreRecordedForKnownWindows) {
  HWND window = tkwin::CreateTestWindow(40, 30);
  tkwin::ClearInvalidateRequests();
  const RECT rect{1, 2, 30, 20};
  EXPECT_TRUE(InvalidateRect(window, &rect, FALSE));
  EXPECT_TRUE(InvalidateRect(window, nullptr, TRUE));
  EXPECT_FALSE(InvalidateRect(reinterpret_cast<HWND>(uintptr_t{99999}), &rect, FALSE));
  const std::vector<tkwin::InvalidateRequest> requests = tkwin::InvalidateRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].window, window);
  EXPECT_EQ(requests[0].rect.right, 30);
  EXPECT_FALSE(requests[0].whole);
  EXPECT_FALSE(requests[0].erase);
  EXPECT_TRUE(requests[1].whole);
  EXPECT_TRUE(requests[1].erase);
  tkwin::DestroyTestWindow(window);
}

}  // namespace
