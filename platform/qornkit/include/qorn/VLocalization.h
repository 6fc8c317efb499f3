// Localised texts of a bundle: "Contents/Resources/<language>.lproj/Localizable.json", holding
//   {"strings": {"<key>": "<text>"}, "errors": {"<component>": {"<number>": "<text>"}}}
// where an error text may quote the error's named parameters as "{name}".
#pragma once

#include <map>
#include <memory>
#include <string>

#include "qorn/VError.h"
#include "qorn/VFilePath.h"
#include "qorn/VString.h"

namespace qorn {

class VLocalizationManager : public ILocalizer {
 public:
  explicit VLocalizationManager(VString language) : fLanguage(std::move(language)) {}

  const VString& GetLanguage() const { return fLanguage; }
  // Loads the texts of the bundle for the manager's language, then English for what it lacks.
  void LoadDefaultLocalizationFoldersForComponentOrPlugin(const VFilePath& bundleFolder);
  bool LoadFile(const VFilePath& file);

  bool LocalizeErrorMessage(VError error, VString& outTemplate) const override;
  bool LocalizeStringWithKey(const VString& key, VString& outText) const override;

 private:
  VString fLanguage;
  std::map<std::string, std::string> fStrings;
  std::map<VError, std::string> fErrors;
};

class VComponentManager {
 public:
  // The user's language (from LANGUAGE, LC_ALL, LC_MESSAGES or LANG) when the bundle has texts
  // for it, else "en".
  static VString GetLocalizationLanguage(const VFilePath& bundleFolder, bool checkBundle);
};

class VUTIManager {
 public:
  static VUTIManager* GetUTIManager();
  void SetLocalizationManager(std::shared_ptr<const ILocalizer> localizer) {
    fLocalizer = std::move(localizer);
  }

 private:
  std::shared_ptr<const ILocalizer> fLocalizer;
};

// The text for a key through the process's localizer, or defaultText.
VString LocalizeString(const VString& key, const VString& defaultText);

}  // namespace qorn
