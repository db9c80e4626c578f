#pragma once
// The use counts of what is inside things: the spells and inventory items of
// placed creatures, NPCs and containers, and the entries of leveled lists. A
// placed reference counts as one use of its base object where it is made and
// deleted; these keep the counts of that object's contents right with it.
class VRK3Object;

// One use of each spell (creatures and NPCs) and |count| uses of each item of
// the base object's inventory; nothing for any other kind of base.
void AddReferenceContentUses(VRK3Object* reference);
// The same walk, lowering the counts.
void RemoveReferenceContentUses(VRK3Object* reference);
// Moves the counts from an object's old contents to its new ones after an
// edit. Either may be null. Leveled list entries count once each; the
// contents of creatures, NPCs and containers once per use of the edited
// object, found by the old object's ID (else the new one's) in the store.
void AdjustContentUseCounts(VRK3Object* oldObject, VRK3Object* newObject);
