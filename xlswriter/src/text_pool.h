// The label texts of a workbook, each stored once: an open-addressing hash table over stable
// strings, so that a label costs one probe and no allocation when its text is already known.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace xlswriter {

class text_pool {
 public:
  // The number of the stored copy of the text (added when new), counting from 0.
  uint32_t Intern(const std::u16string& text);
  const std::u16string& At(uint32_t id) const { return m_texts[id]; }
  size_t Size() const { return m_texts.size(); }

 private:
  struct slot { uint32_t id_plus1; uint64_t hash; };  // id_plus1 0: empty
  static uint64_t Hash(const std::u16string& text);
  void Grow();

  std::deque<std::u16string> m_texts;
  std::vector<slot> m_slots = std::vector<slot>(1024, slot{0, 0});
};

}  // namespace xlswriter
