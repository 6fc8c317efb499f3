#include "qorn/VJSON.h"

#include <nlohmann/json.hpp>

#include "qorn/VFileSystem.h"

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
  std::string text;
  if (ReadRegularFile(file, text) != VE_OK) return nullptr;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  // Malformed text comes back as a discarded value; what the parser may still throw (memory
  // running out on a huge file) is a failed read all the same.
  try {
    auto impl = std::make_shared<VJSONValue::Impl>();
    impl->value = nlohmann::json::parse(text, nullptr, false);
    if (impl->value.is_discarded()) return nullptr;
    return std::make_shared<VJSONValue>(std::move(impl));
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace qorn
