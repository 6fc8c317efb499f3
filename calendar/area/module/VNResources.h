// The calendar plug-in's Resources folder and its pictures: the folder beside the module's own
// folder, the ".png" pictures there (cached by file name) and the host database's picture
// resources (cached by id). Values handed out are borrowed copies; the caches own the pictures
// until shut-down.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "PluginRecords.h"
#include "core/RWValue.h"

// Picture ids that name ".png" files of the Resources folder instead of host resources.
constexpr int32_t kGenericPopupPicture = -2147483647;  // "genericPopup"
constexpr int32_t kDatePopupPicture = -2147483646;     // "datePopup"
constexpr int32_t kTimePopupPicture = -2147483645;     // "timePopup"
constexpr int32_t kColorPopupPicture = -2147483639;    // "colorPopup"

// The module file's full path, read once (GetModuleFileNameW); empty when it cannot be read.
extern XF::UString gModulePath;

// kind 2 or more: the Resources folder (CutToResourcesFolder of the module path, in the
// system's own separators); below 2: the module path itself.
void GetResourcesFolder(XF::UString& target, int32_t kind);
// Turns a module's path into its Resources folder: the path without its last two components,
// then "Resources" between separators; windowsPath: the path is a Windows one (backslashes or
// slashes separate, backslashes are appended), else slashes alone.
void CutToResourcesFolder(XF::UString& path, bool windowsPath);

// The native screen picture of "<name>.png" in the Resources folder. True when the file was
// cached or read (a file that holds no picture gives an empty native picture); false, with out
// unchanged and nothing cached, when the file cannot be opened or read.
bool LoadResourcePicture(const char* name, RWValue& out);
// The native screen picture of a picture id (reserved ids above, else the host's picture
// resource); out is empty when there is none. A missing resource is asked for only once.
void GetPicture(int32_t id, RWValue* out);
// The host picture of a picture resource id from the same cache; null when there is none.
void GetHostPicture(int32_t id, HostPicture* out);

// Shut-down: the picture cache of the host's resources, and that of the Resources folder.
void DisposePictureCache();
void DisposeResourcePictures();
