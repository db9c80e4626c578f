#pragma once
// The editor run's state: one for the whole program (the run is not
// reentrant). Every new script resets it.
class ScriptLocals;

// Passes through a While loop after which the editor run stops the script:
// functions count as 0 in the editor, so a loop waiting on the game's state
// would never end.
constexpr int MaxScriptLoopPasses = 10000;

void ResetScriptRunState();
// The locals set the current run works with, or null outside a run.
ScriptLocals* CurrentRunLocals();
