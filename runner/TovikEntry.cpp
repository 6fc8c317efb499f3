// Tovik's exported entry point: the handshake answers API version 5120, then every selector goes
// to the runner's dispatcher.
#include "TKPlugin.h"

TK_DEFINE_ENTRY_POINT(tkpa::AnswerPolicy::Always5120, PluginMain)
