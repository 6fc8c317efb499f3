// gzip compression whose output depends only on the input bytes.
#pragma once

#include <string>

namespace zonegen {

// Compresses data as one gzip member with a fixed header: no file name, no
// modification time (0), operating system "unknown" (255). False with a
// reason when zlib fails.
bool GzipDeterministic(const std::string& data, std::string& out, std::string& error);

}  // namespace zonegen
