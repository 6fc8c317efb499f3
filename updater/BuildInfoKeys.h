// Names the updater reads from the client-info file, and the keys of the client link file.
#pragma once

namespace BuildInfoKeys {
extern const char* const ServerPlatform;
extern const char* const BuildIPAdress;
extern const char* const BuildIPPort;
extern const char* const PublishName;
}  // namespace BuildInfoKeys

namespace StartupParametersBagKeys {
extern const char* const database_shortcut;  // the root element of the link file
extern const char* const is_remote;
extern const char* const server_database_name;
extern const char* const server_path;
}  // namespace StartupParametersBagKeys
