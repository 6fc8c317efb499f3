// The shared pointer and the broadcaster / listener pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CBroadcaster.h"
#include "CICalendarMessages.h"
#include "cdsharedptr.h"

namespace {

struct Counted {
  explicit Counted(int* deaths) : mDeaths(deaths) {}
  virtual ~Counted() { ++*mDeaths; }
  int* mDeaths;
};

TEST(SharedPtr, DeletesWithLastHolder) {
  int deaths = 0;
  {
    cdsharedptr<Counted> a(new Counted(&deaths));
    {
      cdsharedptr<Counted> b(a);
      EXPECT_EQ(a.use_count(), 2);
      cdsharedptr<Counted> c(new Counted(&deaths));
      c = b;  // releases c's own object
      EXPECT_EQ(deaths, 1);
      EXPECT_EQ(a.use_count(), 3);
      c = a;  // same count: nothing happens
      EXPECT_EQ(a.use_count(), 3);
    }
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(deaths, 1);
  }
  EXPECT_EQ(deaths, 2);
}

TEST(SharedPtr, SwapAndNull) {
  int deaths = 0;
  cdsharedptr<Counted> a(new Counted(&deaths));
  cdsharedptr<Counted> empty;
  EXPECT_EQ(empty.use_count(), 1);  // the count exists even for a null object
  Counted* object = a.get();
  a.swap(empty);
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(empty.get(), object);
  EXPECT_EQ(deaths, 0);
}

TEST(SharedPtr, MoveLeavesAnEmptyHolder) {
  int deaths = 0;
  cdsharedptr<Counted> a(new Counted(&deaths));
  cdsharedptr<Counted> keep(a);
  cdsharedptr<Counted> moved(std::move(a));
  EXPECT_EQ(moved.use_count(), 2);  // handed over, not counted again
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(a.use_count(), 0);
  cdsharedptr<Counted> copyOfEmpty(a);  // an empty holder still copies and assigns
  a = keep;
  EXPECT_EQ(keep.use_count(), 3);
  cdsharedptr<Counted> other(new Counted(&deaths));
  other = std::move(a);  // releases its own object
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(keep.use_count(), 3);
  cdsharedptr<Counted>& same = other;
  other = std::move(same);  // moving onto itself keeps the object
  EXPECT_EQ(keep.use_count(), 3);
  moved = cdsharedptr<Counted>();
  keep = copyOfEmpty;
  EXPECT_EQ(other.use_count(), 1);
  other = std::move(copyOfEmpty);
  EXPECT_EQ(deaths, 2);
}

struct Recorder : CListener {
  Recorder(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
  void ListenTo(int32_t message, void*) override {
    char code[5] = {char(message >> 24), char(message >> 16), char(message >> 8), char(message), 0};
    mLog->push_back(mName + ":" + code);
    if (mDetachOnMessage != nullptr) mDetachOnMessage->RemoveListener(this);
  }
  std::vector<std::string>* mLog;
  std::string mName;
  CBroadcaster* mDetachOnMessage = nullptr;
};

TEST(Broadcaster, ListenerRemovingItselfDoesNotSkipTheNext) {
  std::vector<std::string> log;
  CBroadcaster b;
  Recorder first(&log, "1"), second(&log, "2"), third(&log, "3");
  b.AddListener(&first);
  b.AddListener(&second);
  b.AddListener(&third);
  b.AddListener(&second);  // no duplicates
  second.mDetachOnMessage = &b;
  b.Broadcast(iCal::eMessageEdited, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"1:edit", "2:edit", "3:edit"}));
  EXPECT_EQ(b.GetListeners().size(), 2u);
  EXPECT_TRUE(second.GetBroadcasters().empty());
}

// A listener that removes others during the call: each listener still there is told once, in
// order, and a removed one is not told.
TEST(Broadcaster, ListenersRemovedByAnotherAreToldNeitherTwiceNorLate) {
  struct Remover : Recorder {
    using Recorder::Recorder;
    void ListenTo(int32_t message, void* data) override {
      Recorder::ListenTo(message, data);
      for (CListener* other : mRemove) mFrom->RemoveListener(other);
    }
    CBroadcaster* mFrom = nullptr;
    std::vector<CListener*> mRemove;
  };
  const struct {
    size_t remover;
    std::vector<size_t> removed;
    std::vector<std::string> told;
  } cases[] = {
      {0, {2}, {"0:edit", "1:edit", "3:edit"}},
      {0, {1, 2}, {"0:edit", "3:edit"}},
      {1, {0, 3}, {"0:edit", "1:edit", "2:edit"}},
      {1, {1, 2}, {"0:edit", "1:edit", "3:edit"}},
      {2, {0, 1, 2}, {"0:edit", "1:edit", "2:edit", "3:edit"}},
      {3, {0}, {"0:edit", "1:edit", "2:edit", "3:edit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remover);
    std::vector<std::string> log;
    CBroadcaster b;
    Remover listeners[] = {{&log, "0"}, {&log, "1"}, {&log, "2"}, {&log, "3"}};
    for (Remover& l : listeners) b.AddListener(&l);
    listeners[c.remover].mFrom = &b;
    for (const size_t r : c.removed) listeners[c.remover].mRemove.push_back(&listeners[r]);
    b.Broadcast(iCal::eMessageEdited, nullptr);
    EXPECT_EQ(log, c.told);
    EXPECT_EQ(b.GetListeners().size(), 4 - c.removed.size());
  }
}

TEST(Broadcaster, DyingBroadcasterTellsListenersAndDetaches) {
  std::vector<std::string> log;
  Recorder listener(&log, "L");
  {
    CBroadcaster b;
    b.AddListener(&listener);
    EXPECT_EQ(listener.GetBroadcasters().size(), 1u);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"L:died"}));
  EXPECT_TRUE(listener.GetBroadcasters().empty());
}

TEST(Broadcaster, DyingListenerDetachesSilently) {
  std::vector<std::string> log;
  CBroadcaster b;
  {
    Recorder listener(&log, "L");
    b.AddListener(&listener);
  }
  EXPECT_TRUE(b.GetListeners().empty());
  b.Broadcast(iCal::eMessageParsed, nullptr);
  EXPECT_TRUE(log.empty());
}

TEST(Broadcaster, MessageCodes) {
  EXPECT_EQ(iCal::eMessageEventAdded, 0x61646465);  // 'adde'
  EXPECT_EQ(iCal::eMessageParsed, 0x69436150);      // 'iCaP'
}

}  // namespace
