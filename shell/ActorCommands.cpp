/*
 * Registers one text exchange for creatures and one for NPCs, each with its numbers, label, import
 * and export functions.
 */
#include "shell/ActorCommands.h"

#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "shell/TextExchangeCommands.h"

void InstallActorCommands() {
    RegisterTextExchange({40292, 40294, 40355, "Creature", &ImportCreatureData, &ExportCreatureData});
    RegisterTextExchange({40293, 40295, 40363, "NPC", &ImportNPCData, &ExportNPCData});
}
