// MD5 message digest (RFC 1321), used for the hexadecimal digests of cdstring.
#pragma once

#include <cstddef>
#include <cstdint>

void MD5Digest(const uint8_t* data, size_t size, uint8_t digest[16]);
