#include "records/UnreadObject.h"

#include "records/UnreadRecord.h"

UnreadObject::UnreadObject(UnreadRecord& record) {
    SetTag(record.GetTag());
    SetID(record.GetID());
    TakeStateOf(record);
}

void UnreadObject::TakeStateOf(UnreadRecord& record) {
    SetDeleted((record.GetReadFlags() & FlagDeleted) != 0);
}

bool UnreadObject::Save(VRK3File*) {
    return false; // the record kept as read is written, never its stand-in
}
