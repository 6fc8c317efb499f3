// Host environment through the older interface: compiled code, folders, tips, the printer
// session and the database's resource file. Each of these leaves sErrorCode at 0.
#pragma once

#include <cstdint>

bool PA_IsCompiled();
// The host folder of the kind into a 256-byte buffer in the switches' form.
void PA_GetTKfolder(int32_t kind, char* buffer, uint8_t option);
uint8_t PA_GetTipsEnabled();
void PA_SetTipsEnabled(uint8_t enabled);
bool PA_OpenPrinterSession();
void PA_ClosePrinterSession();
int16_t PA_GetDatabaseResFile();  // -1 when the database has none
