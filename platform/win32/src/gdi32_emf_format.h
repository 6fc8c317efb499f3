// Enhanced-metafile bytes of the GDI32 stand-in. A recording is written as a header, one
// 32-bit top-down device-independent bitmap of its picture frame (drawn over white, since that
// record carries no transparency) and the end record; reading accepts any metafile whose pictures are
// 24- or 32-bit uncompressed bitmap records and skips every other record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi32_table.h"

namespace tkwin::detail {

std::vector<std::uint8_t> EncodeEmf(const EnhMetaFile& metafile);

// False when the bytes are not an enhanced metafile; out.recording is then null. Without draw
// the records are only checked and out gets the frame but no recording.
bool DecodeEmf(const std::uint8_t* data, std::size_t size, EnhMetaFile& out, bool draw = true);

}  // namespace tkwin::detail
