#pragma once
// What every compile asks of the store's scripts (is a name some script's
// local? which script has an ID?), answered from an index that is rebuilt
// whenever the script list or any script's compiled data has changed.
#include <cstdint>

// Scripts call this when their ID or locals change and when they go away.
void NoteScriptChanged();
