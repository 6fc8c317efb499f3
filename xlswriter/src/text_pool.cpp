#include "text_pool.h"

#include <algorithm>
#include <cstring>

namespace xlswriter {

namespace {
constexpr size_t kBlockUnits = 32 * 1024;  // a cell's longest text fits one block
}  // namespace

// Four units at a time through a multiply-and-fold mix: a label costs a few multiplications.
uint32_t text_pool::Hash(std::u16string_view text) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t h = text.size() * kMul;
  size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    h = (h ^ word) * kMul;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  for (; i < text.size(); ++i) tail = tail << 16 | text[i];
  h = (h ^ tail) * kMul;
  return static_cast<uint32_t>(h >> 32);
}

std::u16string_view text_pool::Store(std::u16string_view text) {
  if (text.size() > m_room) {
    const size_t units = std::max(kBlockUnits, text.size());
    m_blocks.emplace_back(new char16_t[units]);
    m_next = m_blocks.back().get();
    m_room = units;
  }
  char16_t* copy = m_next;
  if (!text.empty()) std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
  m_next += text.size();
  m_room -= text.size();
  return {copy, text.size()};
}

void text_pool::Grow() {
  std::vector<slot> bigger(m_slots.size() * 2, slot{0, 0});
  const size_t mask = bigger.size() - 1;
  for (const slot& s : m_slots) {
    if (!s.id_plus1) continue;
    size_t i = s.hash & mask;
    while (bigger[i].id_plus1) i = (i + 1) & mask;
    bigger[i] = s;
  }
  m_slots.swap(bigger);
}

uint32_t text_pool::Intern(std::u16string_view text) {
  const uint32_t hash = Hash(text);
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  for (; m_slots[i].id_plus1; i = (i + 1) & mask) {
    const uint32_t id = m_slots[i].id_plus1 - 1;
    if (m_slots[i].hash == hash && m_texts[id] == text) return id;
  }
  const auto id = static_cast<uint32_t>(m_texts.size());
  m_texts.push_back(Store(text));  // if this throws, the stored units only go unused
  m_slots[i] = {id + 1, hash};
  if (m_texts.size() * 2 > m_slots.size()) Grow();  // keep the table at most half full
  return id;
}

}  // namespace xlswriter
