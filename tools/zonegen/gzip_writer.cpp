/*
 * Compresses a whole string into a gzip member with a single deflate call, setting the header
 * explicitly so that platform defaults don't show in the bytes.
 */
#include "gzip_writer.h"

#include <zlib.h>

#include <cstring>

namespace zonegen {

bool GzipDeterministic(const std::string& data, std::string& out, std::string& error) {
  out.clear();
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  // Window bits 15 + 16 selects the gzip wrapper.
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    error = "zlib could not start compression";
    return false;
  }
  // zlib keeps a pointer to this struct, so it must stay alive until deflate has written the
  // header.
  gz_header header;
  std::memset(&header, 0, sizeof header);
  header.time = 0;
  header.os = 255;
  if (deflateSetHeader(&zs, &header) != Z_OK) {
    deflateEnd(&zs);
    error = "zlib refused the gzip header";
    return false;
  }
  // deflateBound covers the worst case, so one Z_FINISH call has room to complete the stream.
  out.resize(deflateBound(&zs, static_cast<uLong>(data.size())) + 64);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  const size_t written = zs.total_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) {
    error = "zlib compression did not finish";
    out.clear();
    return false;
  }
  out.resize(written);
  return true;
}

}  // namespace zonegen
