#pragma once
// The numbers the item kinds read from the game settings at each use (armor
// weight classes and ratings): the setting's current value, or the default
// the item's rules name when the store has none.
int GameSettingInt(const char* name, int fallback);
float GameSettingFloat(const char* name, float fallback);
