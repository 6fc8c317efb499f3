// CICalendarBlockPool: every block taken is its own until given back, whatever the order of
// taking and giving back (one or many at a time), across slabs, sizes beyond the pool's and
// several threads at once; so is its slot, and a mark is seen across its slab until taken off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "CICalendarBlockPool.h"
#include "CICalendarPooling.h"

namespace {

using iCal::CICalendarBlockPool;

struct Held {
  unsigned char* block;
  size_t bytes;
  unsigned char mark;
};

// Takes and gives back blocks in a random order, each filled with its own mark, and checks
// every mark before giving its block back: two live blocks that overlap spoil one another's.
void Churn(CICalendarBlockPool& pool, size_t largest, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Held> held;
  for (int round = 0; round < 3; ++round) {
    // Enough blocks to fill several slabs of 64 KB, then all given back in a random order.
    for (int i = 0; i < 2000; ++i) {
      const size_t bytes = random() % 8 == 0 ? largest + 1 + random() % 64 : 1 + random() % largest;
      const auto mark = static_cast<unsigned char>(random());
      // The last round takes some blocks many at a time: runs of freed blocks, blocks not cut
      // yet and the next slab's, in one call.
      void* taken[70];
      const size_t count = round == 2 && i % 10 == 0 ? 2 + random() % 69 : 1;
      if (count == 1)
        taken[0] = pool.Take(bytes);
      else
        pool.TakeMany(taken, count, bytes);
      for (size_t t = 0; t < count; ++t) {
        auto* block = static_cast<unsigned char*>(taken[t]);
        std::memset(block, mark, bytes);
        held.push_back({block, bytes, mark});
      }
      if (random() % 3 == 0) {  // some go back at once, so that freed blocks are taken again
        const size_t victim = random() % held.size();
        std::swap(held[victim], held.back());
        const Held h = held.back();
        held.pop_back();
        ASSERT_EQ(std::count(h.block, h.block + h.bytes, h.mark), static_cast<std::ptrdiff_t>(h.bytes));
        pool.Give(h.block, h.bytes);
      }
    }
    std::shuffle(held.begin(), held.end(), random);
    for (const Held& h : held)
      ASSERT_EQ(std::count(h.block, h.block + h.bytes, h.mark), static_cast<std::ptrdiff_t>(h.bytes));
    if (round == 1) {
      // The middle round gives back many at a time, up to 50 blocks of one size together.
      std::stable_sort(held.begin(), held.end(), [](const Held& a, const Held& b) { return a.bytes < b.bytes; });
      std::vector<void*> together;
      for (size_t i = 0; i < held.size(); ++i) {
        together.push_back(held[i].block);
        if (together.size() == 50 || i + 1 == held.size() || held[i + 1].bytes != held[i].bytes) {
          pool.GiveMany(together.data(), together.size(), held[i].bytes);
          together.clear();
        }
      }
    } else {
      for (const Held& h : held) pool.Give(h.block, h.bytes);
    }
    held.clear();
  }
}

TEST(BlockPool, BlocksStayTheirOwnInAnyOrder) {
  for (const size_t largest : {size_t(1), size_t(4), size_t(184), size_t(200)}) {
    SCOPED_TRACE(largest);
    CICalendarBlockPool pool(largest);
    Churn(pool, largest, 39);
    pool.Close();  // a closed pool gives its slabs back and still serves
    Churn(pool, largest, 40);
  }
}

TEST(BlockPool, SeveralThreadsShareOnePool) {
  CICalendarBlockPool pool(184);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 4; ++t) threads.emplace_back([&pool, t] { Churn(pool, 184, 100 + t); });
  for (std::thread& t : threads) t.join();
}

// Every block taken at the pool's size has a slot that keeps what is written there while the
// block is taken, apart from every block's bytes and every other slot, through blocks given back
// and taken again (the free list runs through the slots of blocks given back).
TEST(BlockPool, EachBlockHasASlotOfItsOwn) {
  for (const size_t largest : {size_t(4), size_t(48), size_t(184)}) {
    SCOPED_TRACE(largest);
    CICalendarBlockPool pool(largest);
    std::mt19937 random(7);
    std::vector<unsigned char*> live;
    int32_t next = 1;
    const auto take = [&](size_t count) {
      std::vector<void*> taken(count);
      if (count == 1)
        taken[0] = pool.Take(largest);
      else
        pool.TakeMany(taken.data(), count, largest);
      for (void* block : taken) {
        std::memset(block, 0xA5, largest);
        *pool.SlotOf(block) = next++;
        live.push_back(static_cast<unsigned char*>(block));
      }
    };
    const auto check = [&] {
      std::vector<int32_t*> slots;
      for (unsigned char* block : live) {
        ASSERT_EQ(std::count(block, block + largest, 0xA5), static_cast<std::ptrdiff_t>(largest));
        slots.push_back(pool.SlotOf(block));
      }
      std::sort(slots.begin(), slots.end());
      EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end());
    };
    std::vector<int32_t> values;
    for (int i = 0; i < 300; ++i) take(1 + random() % 40);  // several slabs
    for (unsigned char* block : live) values.push_back(*pool.SlotOf(block));
    check();
    std::shuffle(live.begin(), live.end(), random);
    for (size_t i = live.size() / 2; i < live.size(); ++i) pool.Give(live[i], largest);
    live.resize(live.size() / 2);
    values.clear();
    for (unsigned char* block : live) values.push_back(*pool.SlotOf(block));
    take(1000);
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(*pool.SlotOf(live[i]), values[i]);
    check();
    for (unsigned char* block : live) pool.Give(block, largest);
  }
}

TEST(BlockPool, MarksAreSeenAcrossTheirSlabUntilTakenOff) {
  CICalendarBlockPool pool(48);
  void* blocks[2];
  pool.TakeMany(blocks, 2, 48);  // one slab's first two blocks
  if (iCal::kPoolsInUse) {
    EXPECT_FALSE(pool.MayBeMarked(blocks[1]));
  }
  pool.Mark(blocks[0]);
  pool.Mark(blocks[0]);
  EXPECT_TRUE(pool.MayBeMarked(blocks[1]));
  pool.Unmark(blocks[0]);
  EXPECT_TRUE(pool.MayBeMarked(blocks[1]));
  pool.Unmark(blocks[0]);
  if (iCal::kPoolsInUse) {
    EXPECT_FALSE(pool.MayBeMarked(blocks[1]));
  }
  pool.GiveMany(blocks, 2, 48);
}

TEST(BlockPool, NullGoesBackAsNothing) {
  CICalendarBlockPool pool(16);
  pool.Give(nullptr, 8);
  pool.Give(nullptr, 64);
}

}  // namespace
