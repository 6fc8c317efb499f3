#include "qorn/VJSON.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace qorn {

struct VJSONValue::Impl {
  nlohmann::json value;
};

bool VJSONValue::IsObject() const { return fImpl && fImpl->value.is_object(); }

bool VJSONValue::GetString(const std::string& member, VString& out) const {
  if (!IsObject()) return false;
  auto it = fImpl->value.find(member);
  if (it == fImpl->value.end() || !it->is_string()) return false;
  out = VString(it->get<std::string>());
  return true;
}

std::shared_ptr<VJSONValue> VJSONImporter::ParseFile(const VFilePath& file, int /*options*/) {
  if (!file.IsFile()) return nullptr;
  std::ifstream in(file.GetPath(), std::ios::binary);
  if (!in) return nullptr;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return nullptr;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  auto impl = std::make_shared<VJSONValue::Impl>();
  impl->value = nlohmann::json::parse(text, nullptr, false);
  if (impl->value.is_discarded()) return nullptr;
  return std::make_shared<VJSONValue>(std::move(impl));
}

}  // namespace qorn
