// The calendar plug-in's main routine and its start-up and shut-down of system services. The
// exported entry point (VintrelEntry.cpp) hands every selector to PluginMain after the handshake.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Routes a selector: -1 and -200 InitPlugin, -2 and -220 DeinitPlugin, 1 VN_Area, 59 the version,
// every other positive routine DispatchCommand; other negative selectors and 0 do nothing.
// Positive routines build the module state first. No exception leaves it. During a shut-down,
// what its host calls send does nothing, but an initialisation follows the shut-down.
void PluginMain(int32_t selector, PluginBlock* block);
// Asks the host for its resource file, resets the text encoding, sets TinyXML up, installs the
// host services the core waits for, and starts OLE and GDI+ (each once, however often the host
// initialises).
void InitPlugin();
// Frees the module state, the picture caches, the module path and the shared 'STR#' text, and
// shuts GDI+ down when it runs.
void DeinitPlugin();
// Routine 1: every area event, with no exception reaching the host.
void VN_Area(PluginBlock* block);
// Routine 59: "4.0.2" into text parameter 1, the product notice into text parameter 2.
void AnswerVersion(PluginBlock* block);
// Every other positive routine: routines 3 to 58 through the routine table (VNRoutineTable.h),
// any other number reported as unknown.
void DispatchCommand(int32_t routine, PluginBlock* block);
// Whether GDI+ has been started and not yet shut down by this module.
bool GdiplusRunning();
