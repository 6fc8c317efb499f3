#include "qorn/VValueBag.h"

namespace qorn {

bool VValueBag::GetString(const std::string& name, std::string& out) const {
  auto it = fValues.find(name);
  if (it == fValues.end()) return false;
  if (const auto* s = std::get_if<std::string>(&it->second)) {
    out = *s;
  } else if (const auto* b = std::get_if<bool>(&it->second)) {
    out = *b ? "true" : "false";
  } else {
    out = std::to_string(std::get<int64_t>(it->second));
  }
  return true;
}

bool VValueBag::GetLong(const std::string& name, int64_t& out) const {
  auto it = fValues.find(name);
  if (it == fValues.end()) return false;
  if (const auto* v = std::get_if<int64_t>(&it->second)) {
    out = *v;
    return true;
  }
  return false;
}

}  // namespace qorn
