#pragma once
// The reference number check: every placed reference of the loaded cells is
// compared with every other, and each number that two references share is
// reported to the warnings log.
class VRK3Reference;

// Asks first; ends with "Done" either way.
void CheckVirtualIndexes();
// True when another reference with the same number was found and reported
// (only the first one found is named).
bool CheckVirtualIndexUnique(VRK3Reference* reference);
