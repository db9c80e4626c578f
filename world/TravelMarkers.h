#pragma once
// The travel markers of creatures and NPCs are placed references of the
// "TravelMarker" object; the actor library, below this one, makes, moves and
// deletes them through the services installed here.
void InstallTravelMarkerServices();
