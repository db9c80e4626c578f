#pragma once
// Everything of the windowing layer at once, for files that read like Windows code.
#include "platform/ui/Controls.h"
#include "platform/ui/DialogIds.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Windows.h"
