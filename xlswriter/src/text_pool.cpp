#include "text_pool.h"

namespace xlswriter {

uint64_t text_pool::Hash(const std::u16string& text) {
  uint64_t h = 14695981039346656037ull;  // 64-bit FNV-1a over the 16-bit units
  for (char16_t c : text) {
    h ^= static_cast<uint64_t>(c);
    h *= 1099511628211ull;
  }
  return h ^ (h >> 29);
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

uint32_t text_pool::Intern(const std::u16string& text) {
  const uint64_t hash = Hash(text);
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  for (; m_slots[i].id_plus1; i = (i + 1) & mask) {
    const uint32_t id = m_slots[i].id_plus1 - 1;
    if (m_slots[i].hash == hash && m_texts[id] == text) return id;
  }
  const auto id = static_cast<uint32_t>(m_texts.size());
  m_texts.push_back(text);
  m_slots[i] = {id + 1, hash};
  if (m_texts.size() * 2 > m_slots.size()) Grow();  // keep the table at most half full
  return id;
}

}  // namespace xlswriter
