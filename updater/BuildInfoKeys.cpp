/*
 * Defines the header's key names, each holding its own identifier as text; the include matters,
 * because without its extern declarations these const pointers would be private to this unit.
 */
#include "BuildInfoKeys.h"

namespace BuildInfoKeys {
const char* const ServerPlatform = "ServerPlatform";
const char* const BuildIPAdress = "BuildIPAdress";
const char* const BuildIPPort = "BuildIPPort";
const char* const PublishName = "PublishName";
}  // namespace BuildInfoKeys

namespace StartupParametersBagKeys {
const char* const database_shortcut = "database_shortcut";
const char* const is_remote = "is_remote";
const char* const server_database_name = "server_database_name";
const char* const server_path = "server_path";
}  // namespace StartupParametersBagKeys
