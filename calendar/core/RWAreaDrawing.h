// The bracket around the drawing of one plug-in area or popup event: finds the device context the
// host draws on (or records into a metafile when a picture is wanted), sets it up for the page
// composer, and at the end gives the metafile to the host as its current picture.
#pragma once

#include <cstdint>

#include "core/RWPageComposer.h"

struct RWAreaDrawContext {
  RWRect update;          // the area's rectangle
  HDC hdc = nullptr;      // null when none
  uint8_t metafile = 0;   // hdc records a metafile to hand to the host
};

void BeginAreaDrawing(RWAreaDrawContext& context, RWPageComposer* composer, PluginBlock* params, bool wantPicture);
void EndAreaDrawing(RWAreaDrawContext& context);

// An enhanced-metafile device context for a rectangle in points (the default printer, or the
// screen, as reference); null on failure.
HDC CreatePrinterMetafileDC(const RWRect& rect);

// What the bracket needs from the host beyond a direct host call: the host's version word and two
// functions of the area-event family of the API layer. The calendar plug-in installs them at
// initialisation; tests install their own. A missing entry answers 0 (or copies nothing).
struct RWAreaDrawServices {
  int32_t (*hostVersion)();
  // Copies the area-properties block (80 bytes) of the current event into destination.
  void (*getPluginProperties)(PluginBlock* block, void* destination);
  // The device context of the update event, 32 bits sign-extended.
  int64_t (*getUpdateHDC)();
};

// Installs the services (null restores the empty table). The table must outlive its use.
void SetAreaDrawServices(const RWAreaDrawServices* services);
const RWAreaDrawServices& AreaDrawServices();
