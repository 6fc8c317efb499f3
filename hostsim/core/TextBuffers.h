// The host's side of the block's two text buffers: each holds at most 255 UTF-16 units followed
// by a 0 unit. Every model reads and writes them through these two functions.
#pragma once

#include <string>

namespace hostsim {

// The text up to its 0 unit, at most 255 units.
std::u16string ReadTextBuffer(const char16_t (&buffer)[256]);

// Writes at most 255 units of text and a 0 unit. A longer text is cut, and a cut that would split
// a surrogate pair ends before the pair: the buffer holds whole characters, as the module's own
// bounded copy leaves it.
void WriteTextBuffer(char16_t (&buffer)[256], const std::u16string& text);

}  // namespace hostsim
