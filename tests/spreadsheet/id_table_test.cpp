// The id table against a plain model of its rules, over seeded random sequences: smallest free
// id first, several ids per object, forgetting one id, an object's ids or a workbook's ids
// (a few of a big table, or most of it at once), retiring an object's ids (held, naming
// nothing, until their workbook's ids go), and the objects a workbook owns.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "IdTable.h"

namespace {

using Owner = const xlswriter::workbook*;

// The rules, kept as simply as they can be stated.
class Model {
 public:
  uint32_t Add(int* object, Owner owner) {
    uint32_t id = 1;
    while (ids_.count(id)) ++id;
    ids_[id] = {object, owner};
    return id;
  }
  int* Find(uint32_t id) const { return ids_.count(id) ? ids_.at(id).first : nullptr; }
  Owner OwnerOf(uint32_t id) const { return ids_.count(id) ? ids_.at(id).second : nullptr; }
  uint32_t FirstIdOf(const int* object) const {
    for (const auto& [id, entry] : ids_)
      if (entry.first == object) return id;
    return 0;
  }
  // A retired id cannot be forgotten on its own.
  void Forget(uint32_t id) {
    if (Find(id) != nullptr) ids_.erase(id);
  }
  void RetireObject(const int* object) {
    for (auto& [id, entry] : ids_)
      if (entry.first == object) entry.first = nullptr;
  }
  void ForgetObject(const int* object) {
    for (auto it = ids_.begin(); it != ids_.end();) it = it->second.first == object ? ids_.erase(it) : std::next(it);
  }
  void ForgetOwnedBy(Owner owner) {
    for (auto it = ids_.begin(); it != ids_.end();) it = it->second.second == owner ? ids_.erase(it) : std::next(it);
  }
  std::vector<int*> OwnedBy(Owner owner) const {
    std::vector<int*> objects;
    std::set<int*> seen;
    for (const auto& [id, entry] : ids_)
      if (entry.first != nullptr && entry.second == owner && seen.insert(entry.first).second)
        objects.push_back(entry.first);
    return objects;
  }
  uint32_t Top() const { return ids_.empty() ? 0 : ids_.rbegin()->first; }

 private:
  std::map<uint32_t, std::pair<int*, Owner>> ids_;
};

TEST(IdTable, AgreesWithAPlainModelOfItsRules) {
  int objects[40] = {};
  const char ownerTags[3] = {};
  auto ownerOf = [&](int k) { return reinterpret_cast<Owner>(&ownerTags[k]); };
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    tabrel::IdTable<int> table;
    Model model;
    for (int step = 0; step < 3000; ++step) {
      const int op = pick(0, 99);
      const int k = pick(0, 39);
      // An object's owner never changes: objects 0-19 belong to owner 0, the others to 1 and 2.
      const Owner owner = ownerOf(k < 20 ? 0 : 1 + k % 2);
      const uint32_t id = static_cast<uint32_t>(pick(0, static_cast<int>(model.Top()) + 2));
      if (op < 70) {
        ASSERT_EQ(table.Add(&objects[k], owner), model.Add(&objects[k], owner)) << step;
      } else if (op < 85) {
        table.Forget(id);
        model.Forget(id);
      } else if (op < 90) {
        table.ForgetObject(&objects[k]);
        model.ForgetObject(&objects[k]);
      } else if (op < 93) {
        table.RetireObject(&objects[k]);
        model.RetireObject(&objects[k]);
      } else if (op < 97) {
        std::vector<int*> seen;
        table.ForEachOwnedBy(owner, [&](int* object) { seen.push_back(object); });
        ASSERT_EQ(seen, model.OwnedBy(owner)) << step;
      } else {
        table.ForgetOwnedBy(owner);
        model.ForgetOwnedBy(owner);
      }
      for (uint32_t i = 0; i <= model.Top() + 1; ++i) {
        ASSERT_EQ(table.Find(i), model.Find(i)) << step << " id " << i;
        ASSERT_EQ(table.OwnerOf(i), model.OwnerOf(i)) << step << " id " << i;
      }
      if (step % 50 == 0) {
        for (const int& object : objects) ASSERT_EQ(table.FirstIdOf(&object), model.FirstIdOf(&object)) << step;
      }
    }
  }
  ASSERT_EQ(tabrel::IdTable<int>().Add(nullptr, ownerOf(0)), 0u);
}

}  // namespace
