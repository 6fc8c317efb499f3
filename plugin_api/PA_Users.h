// The current user, users and groups, connected users.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Cleared rule.
int32_t PA_GetCurrentUserID();
// The user's name into the buffer (up to 255 units and a 0; the buffer holds 256).
void PA_GetUserName(char16_t* name);
int32_t PA_CountConnectedUsers();

// Host error. An array variable filled by the host (undefined when it fills nothing); release it
// with PA_ClearVariable. The two numbers the host answers go to first and second when non-null.
PA_VarBlock PA_GetUsersArray(int32_t* first, int32_t* second);
PA_VarBlock PA_GetGroupsArray(int32_t* first, int32_t* second);
