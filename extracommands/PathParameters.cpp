#include "PathParameters.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

bool StringParameterHoldsZero(PluginBlock* block, int16_t index, size_t within) {
  if (block == nullptr || block->parameters == nullptr || index < 1) return false;
  const auto* hostString = static_cast<const unsigned char*>(block->parameters[index - 1]);
  return hostString != nullptr &&
         std::memchr(hostString + 1, 0, std::min<size_t>(hostString[0], within)) != nullptr;
}

bool NamesAPlainFileOrNothing(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_type type = fs::status(fs::u8path(path), error).type();
  // A path that cannot be looked at is left to the open, which then fails as it must.
  return type == fs::file_type::regular || type == fs::file_type::not_found ||
         type == fs::file_type::none;
}
