#include "qorn/VLocalization.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "qorn/VFileSystem.h"
#include "qorn/VProcess.h"

namespace qorn {

namespace {

VFilePath TextsFile(const VFilePath& bundleFolder, const std::string& language) {
  return bundleFolder.ToRelative("Contents/Resources/" + language + ".lproj/Localizable.json");
}

}  // namespace

void VLocalizationManager::LoadDefaultLocalizationFoldersForComponentOrPlugin(
    const VFilePath& bundleFolder) {
  if (!bundleFolder.IsFolder()) return;
  LoadFile(TextsFile(bundleFolder, fLanguage.ToStdString()));
  if (fLanguage.ToStdString() != "en") LoadFile(TextsFile(bundleFolder, "en"));
}

bool VLocalizationManager::LoadFile(const VFilePath& file) {
  std::string text;
  if (ReadRegularFile(file, text) != VE_OK) return false;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text, nullptr, false);
  } catch (const std::exception&) {
    return false;
  }
  if (!doc.is_object()) return false;
  // Texts already loaded (from the preferred language) win.
  auto strings = doc.find("strings");
  if (strings != doc.end() && strings->is_object()) {
    for (auto it = strings->begin(); it != strings->end(); ++it) {
      if (it->is_string()) fStrings.emplace(it.key(), it->get<std::string>());
    }
  }
  auto errors = doc.find("errors");
  if (errors != doc.end() && errors->is_object()) {
    for (auto comp = errors->begin(); comp != errors->end(); ++comp) {
      if (comp.key().size() != 4 || !comp->is_object()) continue;
      char sig[5] = {comp.key()[0], comp.key()[1], comp.key()[2], comp.key()[3], 0};
      OsType component = Signature(sig);
      for (auto it = comp->begin(); it != comp->end(); ++it) {
        int32_t number = 0;
        if (!it->is_string() || !VString(it.key()).GetLong(&number)) continue;
        fErrors.emplace(MakeError(component, static_cast<uint32_t>(number)),
                        it->get<std::string>());
      }
    }
  }
  return true;
}

bool VLocalizationManager::LocalizeErrorMessage(VError error, VString& outTemplate) const {
  auto it = fErrors.find(error);
  if (it == fErrors.end()) return false;
  outTemplate = VString(it->second);
  return true;
}

bool VLocalizationManager::LocalizeStringWithKey(const VString& key, VString& outText) const {
  auto it = fStrings.find(key.ToStdString());
  if (it == fStrings.end()) return false;
  outText = VString(it->second);
  return true;
}

VString VComponentManager::GetLocalizationLanguage(const VFilePath& bundleFolder,
                                                   bool checkBundle) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (!value || !*value) continue;
    std::string lang(value);
    lang = lang.substr(0, lang.find_first_of("_.:@"));
    if (lang.empty() || lang == "C" || lang == "POSIX") break;
    if (!checkBundle || VFile(TextsFile(bundleFolder, lang)).Exists()) return VString(lang);
    break;
  }
  return VString("en");
}

VUTIManager* VUTIManager::GetUTIManager() {
  static VUTIManager manager;
  return &manager;
}

VString LocalizeString(const VString& key, const VString& defaultText) {
  VProcess* process = VProcess::Get();
  VString text;
  if (process && process->GetLocalizer() && process->GetLocalizer()->LocalizeStringWithKey(key, text))
    return text;
  return defaultText;
}

}  // namespace qorn
