// The host's conversion between its Mac character set and ANSI (Windows code page 1252) for
// 8-bit strings, the one both interfaces answer with: the byte tables, one-to-one on all 256
// bytes so that a round trip never loses a character (bytes below 0x80 are the same in both;
// characters one set lacks take the other set's free places), and the string conversion with its
// framing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hostsim {

uint8_t MacToAnsi(uint8_t mac);
uint8_t AnsiToMac(uint8_t ansi);
std::string MacToAnsi(const std::string& mac);
std::string AnsiToMac(const std::string& ansi);

// Both interfaces number the sub-operations and the string forms of -424 alike.
// `operation` 2 maps bytes from Mac to ANSI, 3 from ANSI to Mac; any other leaves them.
void ConvertBytes(int64_t operation, unsigned char* bytes, size_t count);

// `forms` 1: length-prefixed to length-prefixed, 2: prefixed to zero-terminated, 3: terminated
// to prefixed, 4: terminated to terminated. At most 255 characters cross (a terminated source is
// read up to its zero or its 255th byte), so the destination takes at most 256 bytes. False, with
// nothing written, for a null source or destination or other forms.
bool ConvertString8(int64_t operation, int64_t forms, const unsigned char* source,
                    unsigned char* destination);

}  // namespace hostsim
