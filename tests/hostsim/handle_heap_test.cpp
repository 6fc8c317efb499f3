// The handle heap: real pointer-to-pointer handles that move on every resize, lock counts, and
// the misuses it must catch.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "HandleHeap.h"

namespace {

using hostsim::HandleHeap;

constexpr int kModule = 3;

TEST(HandleHeap, DataMovesOnEveryResizeAndKeepsItsBytes) {
  HandleHeap heap;
  HostHandle handle = heap.New(4, kModule);
  std::memcpy(*handle, "abcd", 4);
  const struct {
    int32_t size;
    const char* expected;
  } steps[] = {{8, "abcd\0\0\0\0"}, {8, "abcd\0\0\0\0"}, {2, "ab"}, {0, ""}, {3, "\0\0\0"}};
  for (const auto& step : steps) {
    char* before = *handle;
    ASSERT_TRUE(heap.Resize(handle, step.size, kModule));
    EXPECT_NE(*handle, before) << step.size;
    EXPECT_EQ(heap.Size(handle), step.size);
    EXPECT_EQ(std::memcmp(*handle, step.expected, static_cast<size_t>(step.size)), 0);
  }
  EXPECT_TRUE(heap.problems().empty());
}

TEST(HandleHeap, LockCountsAndResizeWhileLocked) {
  HandleHeap heap;
  HostHandle handle = heap.New(1, kModule);
  heap.Lock(handle, kModule);
  heap.Lock(handle, kModule);
  EXPECT_EQ(heap.LockCount(handle), 2);
  heap.Unlock(handle, kModule);
  EXPECT_EQ(heap.LockCount(handle), 1);
  heap.Resize(handle, 10, kModule);
  ASSERT_EQ(heap.problems().size(), 1u);
  EXPECT_EQ(heap.problems()[0].what, "resize of a locked handle");
  heap.Unlock(handle, kModule);
  heap.Unlock(handle, kModule);  // an extra unlock stays at 0
  EXPECT_EQ(heap.LockCount(handle), 0);
}

TEST(HandleHeap, MisusesOfAFreedOrUnknownHandleAreProblems) {
  HandleHeap heap;
  HostHandle handle = heap.New(16, kModule);
  EXPECT_TRUE(heap.Dispose(handle, kModule));
  EXPECT_TRUE(heap.WasFreed(handle));
  char* notAHandleCell = nullptr;
  const struct {
    const char* name;
    bool (*misuse)(HandleHeap&, HostHandle);
    const char* problem;
  } cases[] = {
      {"dispose", [](HandleHeap& h, HostHandle x) { return h.Dispose(x, kModule); },
       "double free of a handle"},
      {"resize", [](HandleHeap& h, HostHandle x) { return h.Resize(x, 4, kModule); },
       "resize of a freed handle"},
      {"lock", [](HandleHeap& h, HostHandle x) { return h.Lock(x, kModule); },
       "lock of a freed handle"},
      {"unlock", [](HandleHeap& h, HostHandle x) { return h.Unlock(x, kModule); },
       "unlock of a freed handle"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.misuse(heap, handle)) << c.name;
    EXPECT_EQ(heap.problems().back().what, c.problem);
    EXPECT_EQ(heap.problems().back().moduleId, kModule);
  }
  EXPECT_FALSE(heap.Dispose(&notAHandleCell, kModule));
  EXPECT_EQ(heap.problems().back().what, "dispose of an unknown handle");
}

// Freed handles are remembered for the misuse checks only up to a cap, oldest forgotten first,
// so that a long run's heap stays bounded.
TEST(HandleHeap, OnlyTheNewestFreedHandlesAreRemembered) {
  HandleHeap heap;
  std::vector<HostHandle> handles;
  for (size_t i = 0; i <= HandleHeap::kFreedKept; ++i) handles.push_back(heap.New(1, kModule));
  for (HostHandle handle : handles) heap.Dispose(handle, kModule);
  EXPECT_FALSE(heap.WasFreed(handles.front()));
  EXPECT_TRUE(heap.WasFreed(handles[1]));
  EXPECT_TRUE(heap.WasFreed(handles.back()));
  EXPECT_FALSE(heap.Dispose(handles.back(), kModule));
  EXPECT_EQ(heap.problems().back().what, "double free of a handle");
  EXPECT_EQ(heap.LiveCount(), 0u);
}

TEST(HandleHeap, LeaksAreTheLiveHandlesModulesStillHold) {
  HandleHeap heap;
  HostHandle kept = heap.New(5, kModule);
  HostHandle released = heap.New(6, kModule);
  HostHandle given = heap.New(7, kModule);
  heap.New(8, hostsim::kHostOwner);
  heap.Dispose(released, kModule);
  heap.HandOver(given);
  const auto leaks = heap.Leaks();
  ASSERT_EQ(leaks.size(), 1u);
  EXPECT_EQ(leaks[0].moduleId, kModule);
  EXPECT_EQ(leaks[0].description, "5 bytes");
  EXPECT_EQ(heap.Owner(kept), kModule);
  EXPECT_EQ(heap.Owner(given), hostsim::kHostOwner);
}

TEST(HandleHeap, RefusesSizesItCannotHold) {
  HandleHeap heap;
  EXPECT_EQ(heap.New(-1, kModule), nullptr);
  EXPECT_EQ(heap.New(HandleHeap::kMaxSize + 1, kModule), nullptr);
  HostHandle handle = heap.New(0, kModule);
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(heap.Resize(handle, -5, kModule));
  EXPECT_EQ(heap.Size(handle), 0);
}

}  // namespace
