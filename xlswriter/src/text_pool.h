// The label texts of a workbook, each stored once. The units of all texts lie end to end in large
// blocks (no allocation per text), and an open-addressing hash table of 8-byte slots finds a
// known text with one probe in the common case.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace xlswriter {

class text_pool {
 public:
  // The number of the stored copy of the text (added when new), counting from 0.
  uint32_t Intern(std::u16string_view text);
  // Valid while the pool lives: blocks never move.
  std::u16string_view At(uint32_t id) const { return m_texts[id]; }
  size_t Size() const { return m_texts.size(); }

 private:
  struct slot { uint32_t id_plus1; uint32_t hash; };  // id_plus1 0: empty
  static uint32_t Hash(std::u16string_view text);
  std::u16string_view Store(std::u16string_view text);
  void Grow();

  std::vector<std::unique_ptr<char16_t[]>> m_blocks;
  char16_t* m_next = nullptr;
  size_t m_room = 0;  // units left in the last block
  std::vector<std::u16string_view> m_texts;
  std::vector<slot> m_slots = std::vector<slot>(1024, slot{0, 0});
};

}  // namespace xlswriter
