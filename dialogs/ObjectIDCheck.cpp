/*
 * Looks an ID up in the current data handler and, when a record already has it, names that
 * record's kind in a warning and refuses the ID.
 */
#include "dialogs/ObjectIDCheck.h"

#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/ObjectTypes.h"

#include <cstdint>
#include <cstdio>

using namespace win;

bool IsObjectIDFree(HWND dialog, const char* id) {
    DataHandler* handler = DataHandler::Current();
    const std::uint32_t tag = handler && id ? handler->GetTypeOfID(id) : 0;
    // A missing handler or a null ID also ends here: it counts as free, without a message.
    if (tag == 0) return true;
    const char* kind = GetObjectTypeName(tag);
    char text[256];
    if (kind)
        std::snprintf(text, sizeof text, "Objects ID is not unique!\nPrevious object is type %s.", kind);
    else
        std::snprintf(text, sizeof text, "Objects ID is not unique!\nPrevious object type is unknown.");
    MessageBoxA(dialog, text, "Object ID Error", MB_OK | MB_ICONEXCLAMATION);
    return false;
}
