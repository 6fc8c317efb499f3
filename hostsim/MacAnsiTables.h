// The host's conversion between its Mac character set and ANSI (Windows code page 1252) for
// 8-bit strings: one-to-one on all 256 bytes, so a round trip never loses a character. Bytes
// below 0x80 are the same in both; characters one set lacks take the other set's free places.
#pragma once

#include <cstdint>
#include <string>

namespace hostsim {

uint8_t MacToAnsi(uint8_t mac);
uint8_t AnsiToMac(uint8_t ansi);
std::string MacToAnsi(const std::string& mac);
std::string AnsiToMac(const std::string& ansi);

}  // namespace hostsim
