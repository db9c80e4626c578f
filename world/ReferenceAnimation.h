#pragma once
// Building a placed reference's animation state and body (its Animation and
// BodyPartSet) and advancing it each render tick. RegisterWorldKinds installs it.
void InstallReferenceAnimation();

// The render window's switch that lets animated actors move (off at start).
bool ActorsMove();
void SetActorsMove(bool on);
