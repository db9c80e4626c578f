#pragma once
// The stand-in of an object record kept as read (a kind without a class of
// its own yet, or a record whose data could not be read): its tag, its ID and
// whether it is deleted. The records that name objects by ID and write the ID
// back (leveled lists, inventories, wear entries) hold it like any object, so
// a save keeps what they name. It is in no object list: nothing shows, edits
// or saves it; the record itself is written back as it was read.
#include "records/BoundObject.h"

class UnreadRecord;

class UnreadObject : public BoundObject {
public:
    explicit UnreadObject(UnreadRecord& record);
    // A later file's record of the same ID: its deleted state holds.
    void TakeStateOf(UnreadRecord& record);
    bool Save(VRK3File* file) override;
};
