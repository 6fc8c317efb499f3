// Client customisation of the update: the client link file and the executable's mode.
#include <sys/stat.h>

#include "BuildInfoKeys.h"
#include "FileCopyUtils.h"
#include "FolderOverlap.h"
#include "Logging.h"
#include "MacUtils.h"
#include "VUpdateEngine.h"
#include "VUpdateEngineError.h"
#include "macos/ApplicationOpener.h"
#include "qorn/VXMLWriter.h"

bool VUpdateEngine::_FinishClientCustomization() {
  qorn::StErrorContextInstaller errorContext(true, true);
  std::shared_ptr<qorn::VJSONValue> object = _ReadJSON(fClientInfoPath);
  if (!object) {
    qorn::_ThrowError(VE_UPDATER_BAD_CLIENT_INFO);
  } else {
    qorn::VString platform;
    if (!object->GetString(BuildInfoKeys::ServerPlatform, platform)) {
      qorn::_ThrowError(VE_UPDATER_BAD_CLIENT_INFO);
    } else {
      _SetIPAdressOnClientPref(*object, fUpdatePath);
      if (platform.ToLowerCase() == qorn::VString("win")) _FinishMacClientCustomization();
    }
  }
  return errorContext.GetLastError() == qorn::VE_OK;
}

std::shared_ptr<qorn::VJSONValue> VUpdateEngine::_ReadJSON(const qorn::VFilePath& file) {
  std::shared_ptr<qorn::VJSONValue> value = qorn::VJSONImporter::ParseFile(file, 0);
  return value && value->IsObject() ? value : nullptr;
}

bool VUpdateEngine::_SetIPAdressOnClientPref(const qorn::VJSONValue& object,
                                             const qorn::VFilePath& updatePath) {
  // An empty address or port is no address or port: a link file to the server ":" or to
  // "address:" would send the client to no server at all instead of asking for one.
  qorn::VString address;
  if (!object.GetString(BuildInfoKeys::BuildIPAdress, address) || address.IsEmpty()) return true;
  qorn::VString serverPath = address;
  qorn::VString port;
  if (object.GetString(BuildInfoKeys::BuildIPPort, port) && !port.IsEmpty()) {
    qorn::VString suffix;
    suffix.Printf(":%S", &port);
    serverPath.AppendString(suffix);
  }
  qorn::VString databaseName;
  object.GetString(BuildInfoKeys::PublishName, databaseName);

  const qorn::VFilePath linkFile = _LinkFileOf(updatePath);
  const qorn::VFilePath folder = linkFile.GetParent();
  if (!_StaysInsideUpdate(linkFile, updatePath)) {
    ThrowErrorWithPathAndReason(qorn::VE_XML_CANNOT_WRITE_FILE, linkFile,
                                "its folder leads out of the update");
    return true;
  }
  qorn::VFolder(folder).CreateRecursive();  // a failure shows as the writer's error
  qorn::VValueBag bag;
  bag.SetBool(StartupParametersBagKeys::is_remote, true);
  bag.SetString(StartupParametersBagKeys::server_database_name, databaseName.ToStdString());
  bag.SetString(StartupParametersBagKeys::server_path, serverPath.ToStdString());
  qorn::WriteBagToFileInXML(bag, StartupParametersBagKeys::database_shortcut, linkFile, false);
  return true;
}

bool VUpdateEngine::_FinishMacClientCustomization() {
  qorn::StErrorContextInstaller errorContext(true, true);
  CFPropertyListRef list = MacUtils::LoadInfoPlist(fUpdatePath);
  CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, "CFBundleExecutable",
                                              kCFStringEncodingUTF8);
  qorn::VString executable;
  bool found = MacUtils::GetKeyValueFromBundle(list, key, executable);
  CFRelease(key);
  MacUtils::CloseInfoPList(list);

  // The name must stay inside the bundle before anything is done to the file it names.
  if (!found || !macos::IsPlainFileName(executable.ToStdString())) {
    ThrowErrorWithPath(VE_UPDATER_BAD_UPDATE_EXECUTABLE, fUpdatePath.ToRelative("Contents/Info.plist"));
  } else {
    qorn::VFile file(fUpdatePath.ToRelative("Contents/MacOS/" + executable.ToStdString()));
    // A link is left alone: its mode is the mode of whatever it points at, maybe outside. So is
    // a file that a link on its way (a "MacOS" folder that is a link) puts outside the update:
    // it is no executable of the update.
    struct stat st;
    if (lstat(file.GetPath().GetPath().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        _StaysInsideUpdate(file.GetPath(), fUpdatePath)) {
      if (qorn::VError e = file.MAC_SetPermissions(0755)) ThrowErrorWithPath(e, file.GetPath());
    }
  }
  return errorContext.GetLastError() == qorn::VE_OK;
}

bool VUpdateEngine::_StaysInsideUpdate(const qorn::VFilePath& item,
                                       const qorn::VFilePath& updatePath) {
  if (HeldInside(item, updatePath)) return true;
  qorn::VString folder(item.GetParent().GetPath());
  qorn::VString leadsTo(CanonicalFolder(item.GetParent()).GetPath());
  LogError("'%S' leads out of the update to '%S': nothing is written there", &folder, &leadsTo);
  return false;
}

qorn::VFilePath VUpdateEngine::_LinkFileOf(const qorn::VFilePath& bundle) {
  return bundle.AsFolder().ToRelative("Contents/Database/ZuruzirOdariv.TKlink");
}

void VUpdateEngine::_RememberLinkFile() {
  fLinkFile = LinkFileState();
  std::string bytes;
  const qorn::VError e = qorn::ReadRegularFile(_LinkFileOf(fUpdatePath), bytes);
  if (e == qorn::VE_OK) {
    fLinkFile = {true, true, std::move(bytes)};
  } else if (e == qorn::VE_FS_FILE_NOT_FOUND) {
    fLinkFile = {true, false, std::string()};
  }
  // Anything else (an item that is no file, a file this run cannot read) is not compared.
}

bool VUpdateEngine::_StagedLinkFileIsThisRuns(const qorn::VFilePath& staged) const {
  if (!fLinkFile.known) return true;
  std::string bytes;
  const qorn::VError e = qorn::ReadRegularFile(_LinkFileOf(staged), bytes);
  if (!fLinkFile.present) return e == qorn::VE_FS_FILE_NOT_FOUND;
  return e == qorn::VE_OK && bytes == fLinkFile.bytes;
}
