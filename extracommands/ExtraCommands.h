// The extra-commands plug-in's routine handlers, one family per file.
#pragma once

#include "PluginRecords.h"

// Full-screen mode (FullScreen.cpp).
void XC_FullScreenOn(PluginBlock* block);
void XC_FullScreenOff(PluginBlock* block);
// Files (FileCommands.cpp).
void XC_OpenFile(PluginBlock* block);
void XC_WriteText(PluginBlock* block);
void XC_CloseFile(PluginBlock* block);
void XC_ReadText(PluginBlock* block);
// Pictures (PictureToBMP.cpp).
void XC_PictureToBMP(PluginBlock* block);
// Structure (StructureCommands.cpp).
void XC_GetTableInfo(PluginBlock* block);
void XC_GetFieldInfo(PluginBlock* block);
void XC_CreateTable(PluginBlock* block);
// Print settings (PrintSettings.cpp).
void XC_PrintSettingsToBlob(PluginBlock* block);
void XC_BlobToPrintSettings(PluginBlock* block);
// Shell and host settings (ShellExecute.cpp, HostRequests.cpp).
void XC_ShellExecute(PluginBlock* block);
void XC_GetTips(PluginBlock* block);
void XC_SetTips(PluginBlock* block);
void XC_ResFileRequest(PluginBlock* block);
void XC_TextRequest(PluginBlock* block);
void XC_PointerRequest(PluginBlock* block);
