// Named selections and sets, addressed by name (at most 255 units cross). Host-error rule.
#pragma once

#include <cstdint>

void PA_CopyNamedSelection(int16_t table, const char16_t* name);
void PA_CutNamedSelection(int16_t table, const char16_t* name);
void PA_UseNamedSelection(const char16_t* name);
void PA_ClearNamedSelection(const char16_t* name);
void PA_CreateSet(int16_t table, const char16_t* name);
void PA_UseSet(const char16_t* name);
void PA_AddToSet(int16_t table, const char16_t* name);
void PA_CreateEmptySet(int16_t table, const char16_t* name);
void PA_DeleteSet(const char16_t* name);
