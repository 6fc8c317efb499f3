#include "MacAnsiTables.h"

#include <array>
#include <cstring>

#include "HostSelectors.h"
#include "LegacySelectors.h"

namespace hostsim {

namespace {

// ANSI byte of each Mac byte from 0x80 on.
constexpr uint8_t kMacToAnsiHigh[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x81, 0xC6, 0xD8,
    0x8A, 0xB1, 0x8D, 0x8E, 0xA5, 0xB5, 0x8F, 0x90, 0x9A, 0x9D, 0x9E, 0xAA, 0xBA, 0xA4, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0xA6, 0x83, 0xAD, 0xB2, 0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xF7, 0xB3, 0xFF, 0x9F, 0xB9, 0x80, 0x8B, 0x9B, 0xBC, 0xBD,
    0x87, 0xB7, 0x82, 0x84, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0xBE, 0xD2, 0xDA, 0xDB, 0xD9, 0xD0, 0x88, 0x98, 0xAF, 0xD7, 0xDD, 0xDE, 0xB8, 0xF0, 0xFD, 0xFE,
};

const std::array<uint8_t, 128>& AnsiToMacHigh() {
  static const std::array<uint8_t, 128> table = [] {
    std::array<uint8_t, 128> inverse{};
    for (int mac = 0; mac < 128; ++mac)
      inverse[static_cast<size_t>(kMacToAnsiHigh[mac] - 0x80)] = static_cast<uint8_t>(mac + 0x80);
    return inverse;
  }();
  return table;
}

// Both interfaces number the sub-operations and the string forms alike.
constexpr bool Same(int32_t current, int32_t legacy) { return current == legacy; }
static_assert(Same(eHT_MacToAnsi, eLT_MacToAnsi) && Same(eHT_AnsiToMac, eLT_AnsiToMac) &&
              Same(eHT_ConvertSameSet, eLT_Raw));
static_assert(Same(eSF_PrefixedToPrefixed, eLF_PascalToPascal) &&
              Same(eSF_PrefixedToTerminated, eLF_PascalToC) &&
              Same(eSF_TerminatedToPrefixed, eLF_CToPascal) &&
              Same(eSF_TerminatedToTerminated, eLF_CToC));

constexpr size_t kMaxString8 = 255;

}  // namespace

uint8_t MacToAnsi(uint8_t mac) { return mac < 0x80 ? mac : kMacToAnsiHigh[mac - 0x80]; }

uint8_t AnsiToMac(uint8_t ansi) { return ansi < 0x80 ? ansi : AnsiToMacHigh()[ansi - 0x80]; }

std::string MacToAnsi(const std::string& mac) {
  std::string out(mac);
  for (char& c : out) c = static_cast<char>(MacToAnsi(static_cast<uint8_t>(c)));
  return out;
}

std::string AnsiToMac(const std::string& ansi) {
  std::string out(ansi);
  for (char& c : out) c = static_cast<char>(AnsiToMac(static_cast<uint8_t>(c)));
  return out;
}

void ConvertBytes(int64_t operation, unsigned char* bytes, size_t count) {
  if (operation == eHT_MacToAnsi) {
    for (size_t i = 0; i < count; ++i) bytes[i] = MacToAnsi(bytes[i]);
  } else if (operation == eHT_AnsiToMac) {
    for (size_t i = 0; i < count; ++i) bytes[i] = AnsiToMac(bytes[i]);
  }
}

bool ConvertString8(int64_t operation, int64_t forms, const unsigned char* source,
                    unsigned char* destination) {
  if (source == nullptr || destination == nullptr || forms < eSF_PrefixedToPrefixed ||
      forms > eSF_TerminatedToTerminated)
    return false;
  const bool prefixedIn = forms == eSF_PrefixedToPrefixed || forms == eSF_PrefixedToTerminated;
  const bool prefixedOut = forms == eSF_PrefixedToPrefixed || forms == eSF_TerminatedToPrefixed;
  unsigned char text[kMaxString8];
  size_t length = 0;
  if (prefixedIn) {
    length = source[0];
    std::memcpy(text, source + 1, length);
  } else {
    while (length < kMaxString8 && source[length] != 0) ++length;
    std::memcpy(text, source, length);
  }
  ConvertBytes(operation, text, length);
  // Written only now: the destination may be the source itself.
  if (prefixedOut) {
    destination[0] = static_cast<unsigned char>(length);
    std::memcpy(destination + 1, text, length);
  } else {
    std::memcpy(destination, text, length);
    destination[length] = 0;
  }
  return true;
}

}  // namespace hostsim
