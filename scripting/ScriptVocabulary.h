/*
 * Defines the two opcode tables as compile-time data, so the same rows serve the compiler's checks
 * and the searches at run time. StatementOpcode and FunctionOpcode turn a word into its opcode
 * while the program is built, and ScriptOp keeps the results that code switches on. At run time
 * FindScriptWord and FindScriptFunction lead from text to a row, and FindScriptCommand leads from
 * an opcode back to it. All of this rests on each row standing at the position its opcode gives,
 * so counts, first opcodes and rows have to change together.
 */
#pragma once
// The words of the script language. Every statement and every function has a
// fixed 16-bit opcode that compiled scripts store in place of the word, so
// these tables are part of the format the game reads: a row's opcode is its
// position (statements from 0x100, functions from 0x1000). The function table
// ends with a marker row whose opcode proves at start-up that no row is
// missing. The name tables of the error codes and compile contexts live here
// too.
#include <cstdint>
#include <string_view>

// One word of the language. The rows consist of literals and plain numbers, which lets the tables
// be constexpr and be read by the consteval functions below. The searches hand out pointers to
// these rows, and they stay valid as long as the program runs.
struct ScriptCommand {
    // The run-time searches ignore case, but StatementOpcode and FunctionOpcode compare it
    // exactly, so code has to use the spelling given here.
    const char* name;      // compared without regard to case
    // A second spelling that leads to the same row and opcode, such as GetLOS for GetLineOfSight.
    // The word index leaves out empty ones, so they can never match.
    const char* shortName; // "" when the word has none
    // Has to equal the first opcode of the table plus the row's index, because FindScriptCommand
    // reaches the row by subtraction and does not compare this field.
    std::uint32_t opcode;  // only the low 16 bits reach the bytecode
};

// Covers 0x100 to 0x141, which is 0x42 or 66 rows. FindScriptCommand uses it as its upper limit,
// so a statement added without raising it does not fit the array and fails to compile.
constexpr std::uint32_t ScriptStatementCount = 66;
// Counts the real functions and leaves out the marker: 0x11BD - 0x1000 = 0x1BD, which is 445. The
// array is one longer. Loops that stop at this count never see the marker row as a word.
constexpr std::uint32_t ScriptFunctionCount = 445;
// Subtracted from an opcode to get the row index, so 0x105 leads to row 5, Set. Changing it would
// alter the meaning of every statement in scripts already compiled.
constexpr std::uint32_t FirstStatementOpcode = 0x100;
// Lies well above the last statement, 0x141, so a single comparison with each range tells a
// statement from a function.
constexpr std::uint32_t FirstFunctionOpcode = 0x1000;
// The opcode of the marker row after the last function: the first value that
// is no function.
constexpr std::uint32_t EndFunctionOpcode = 0x11BD;
// What ReadStatement answers at the end of the text or after an error.
constexpr std::uint32_t NoStatement = 0xFFFF;

// clang-format off
inline constexpr ScriptCommand ScriptStatementList[ScriptStatementCount] = {
    {"Begin", "", 0x100}, {"End", "", 0x101}, {"Short", "", 0x102},
    {"Long", "", 0x103}, {"Float", "", 0x104}, {"Set", "", 0x105},
    {"If", "", 0x106}, {"Else", "", 0x107}, {"ElseIf", "", 0x108},
    {"EndIf", "", 0x109}, {"While", "", 0x10A}, {"EndWhile", "", 0x10B},
    {"->", "", 0x10C}, {"Show", "", 0x10D}, {"ShowVars", "SV", 0x10E},
    {"ToggleStats", "TST", 0x10F}, {"ToggleCombatStats", "TCS", 0x110}, {"ToggleLights", "TL", 0x111},
    {"ToggleGodMode", "TGM", 0x112}, {"ToggleAI", "TAI", 0x113}, {"ToggleBorders", "TB", 0x114},
    {"ToggleSky", "TS", 0x115}, {"ToggleWorld", "TW", 0x116}, {"ToggleWireframe", "TWF", 0x117},
    {"ToggleCollision", "TCL", 0x118}, {"ToggleCollisionBoxes", "TCB", 0x119}, {"ToggleCollisionGrid", "TCG", 0x11A},
    {"ToggleDebugText", "TDT", 0x11B}, {"ToggleTextureString", "TTS", 0x11C}, {"ToggleGrid", "TG", 0x11D},
    {"ToggleMenus", "TM", 0x11E}, {"StopCellTest", "SCT", 0x11F}, {"TestCells", "", 0x120},
    {"TestInteriorCells", "", 0x121}, {"TestModels", "T3D", 0x122}, {"ShowScenegraph", "SSG", 0x123},
    {"Return", "", 0x124}, {"ToggleScriptOutput", "TSO", 0x125}, {"MenuTest", "", 0x126},
    {"MoveOneToOne", "MOTO", 0x127}, {"ToggleVanityMode", "TVM", 0x128}, {"ToggleWater", "TWA", 0x129},
    {"BetaComment", "BC", 0x12A}, {"ToggleMagicStats", "TMS", 0x12B}, {"ToggleDialogueStats", "TDS", 0x12C},
    {"ToggleKillStats", "TKS", 0x12D}, {"PurgeTextures", "PT", 0x12E}, {"ShowAnim", "SA", 0x12F},
    {"ToggleScripts", "", 0x130}, {"FixMe", "", 0x131}, {"ToggleLoadFade", "TLF", 0x132},
    {"ShowGroup", "SG", 0x133}, {"ShowTargets", "ST", 0x134}, {"Help", "", 0x135},
    {"TogglePathGrid", "TPG", 0x136}, {"ToggleFullHelp", "TFH", 0x137}, {"TestThreadCells", "", 0x138},
    {"CreateMaps", "", 0x139}, {"ToggleFogOfWar", "TFOW", 0x13A}, {"OutputRefInfo", "ORI", 0x13B},
    {"ResetActors", "RA", 0x13C}, {"FillJournal", "", 0x13D}, {"FillMap", "", 0x13E},
    {"EnableRest", "", 0x13F}, {"OutputRefCounts", "", 0x140}, {"OutputObjCounts", "", 0x141},
};

// A row's index is its opcode minus 0x1000: Journal, 0x10CC, is row 204. Compiled scripts hold
// these numbers, so a new function goes at the end, just ahead of the marker, and
// ScriptFunctionCount and EndFunctionOpcode both rise by one. Inserting a row further up would
// shift all later ones and make existing scripts call other functions. Being inline, the table is
// one object for the whole program, so row pointers taken in different places can be compared.
inline constexpr ScriptCommand ScriptFunctionList[ScriptFunctionCount + 1] = {
    {"MessageBox", "", 0x1000}, {"GetDistance", "", 0x1001}, {"PlaySound", "", 0x1002}, {"StreamMusic", "", 0x1003},
    {"Position", "", 0x1004}, {"PositionCell", "", 0x1005}, {"Move", "", 0x1006}, {"Rotate", "", 0x1007},
    {"MoveWorld", "", 0x1008}, {"RotateWorld", "", 0x1009}, {"GetPos", "", 0x100A}, {"SetPos", "", 0x100B},
    {"GetAngle", "", 0x100C}, {"SetAngle", "", 0x100D}, {"GetStartingPos", "", 0x100E}, {"GetStartingAngle", "", 0x100F},
    {"SetAtStart", "", 0x1010}, {"GetCurrentTime", "", 0x1011}, {"GetSecondsPassed", "", 0x1012}, {"CellUpdate", "", 0x1013},
    {"PlayGroup", "", 0x1014}, {"LoopGroup", "", 0x1015}, {"SkipAnim", "", 0x1016}, {"Activate", "", 0x1017},
    {"OnActivate", "", 0x1018}, {"StartCombat", "", 0x1019}, {"StopCombat", "", 0x101A}, {"StartScript", "", 0x101B},
    {"StopScript", "", 0x101C}, {"ScriptRunning", "", 0x101D}, {"GetButtonPressed", "", 0x101E}, {"CellChanged", "", 0x101F},
    {"MenuMode", "", 0x1020}, {"Random", "", 0x1021}, {"AddTopic", "", 0x1022}, {"GetStrength", "", 0x1023},
    {"SetStrength", "", 0x1024}, {"ModStrength", "", 0x1025}, {"GetIntelligence", "", 0x1026}, {"SetIntelligence", "", 0x1027},
    {"ModIntelligence", "", 0x1028}, {"GetWillpower", "", 0x1029}, {"SetWillpower", "", 0x102A}, {"ModWillpower", "", 0x102B},
    {"GetAgility", "", 0x102C}, {"SetAgility", "", 0x102D}, {"ModAgility", "", 0x102E}, {"GetSpeed", "", 0x102F},
    {"SetSpeed", "", 0x1030}, {"ModSpeed", "", 0x1031}, {"GetEndurance", "", 0x1032}, {"SetEndurance", "", 0x1033},
    {"ModEndurance", "", 0x1034}, {"GetPersonality", "", 0x1035}, {"SetPersonality", "", 0x1036}, {"ModPersonality", "", 0x1037},
    {"GetLuck", "", 0x1038}, {"SetLuck", "", 0x1039}, {"ModLuck", "", 0x103A}, {"GetBlock", "", 0x103B},
    {"SetBlock", "", 0x103C}, {"ModBlock", "", 0x103D}, {"GetArmorer", "", 0x103E}, {"SetArmorer", "", 0x103F},
    {"ModArmorer", "", 0x1040}, {"GetMediumArmor", "", 0x1041}, {"SetMediumArmor", "", 0x1042}, {"ModMediumArmor", "", 0x1043},
    {"GetHeavyArmor", "", 0x1044}, {"SetHeavyArmor", "", 0x1045}, {"ModHeavyArmor", "", 0x1046}, {"GetBluntWeapon", "", 0x1047},
    {"SetBluntWeapon", "", 0x1048}, {"ModBluntWeapon", "", 0x1049}, {"GetLongBlade", "", 0x104A}, {"SetLongBlade", "", 0x104B},
    {"ModLongBlade", "", 0x104C}, {"GetAxe", "", 0x104D}, {"SetAxe", "", 0x104E}, {"ModAxe", "", 0x104F},
    {"GetSpear", "", 0x1050}, {"SetSpear", "", 0x1051}, {"ModSpear", "", 0x1052}, {"GetAthletics", "", 0x1053},
    {"SetAthletics", "", 0x1054}, {"ModAthletics", "", 0x1055}, {"GetEnchant", "", 0x1056}, {"SetEnchant", "", 0x1057},
    {"ModEnchant", "", 0x1058}, {"GetDestruction", "", 0x1059}, {"SetDestruction", "", 0x105A}, {"ModDestruction", "", 0x105B},
    {"GetAlteration", "", 0x105C}, {"SetAlteration", "", 0x105D}, {"ModAlteration", "", 0x105E}, {"GetIllusion", "", 0x105F},
    {"SetIllusion", "", 0x1060}, {"ModIllusion", "", 0x1061}, {"GetConjuration", "", 0x1062}, {"SetConjuration", "", 0x1063},
    {"ModConjuration", "", 0x1064}, {"GetMysticism", "", 0x1065}, {"SetMysticism", "", 0x1066}, {"ModMysticism", "", 0x1067},
    {"GetRestoration", "", 0x1068}, {"SetRestoration", "", 0x1069}, {"ModRestoration", "", 0x106A}, {"GetAlchemy", "", 0x106B},
    {"SetAlchemy", "", 0x106C}, {"ModAlchemy", "", 0x106D}, {"GetUnarmored", "", 0x106E}, {"SetUnarmored", "", 0x106F},
    {"ModUnarmored", "", 0x1070}, {"GetSecurity", "", 0x1071}, {"SetSecurity", "", 0x1072}, {"ModSecurity", "", 0x1073},
    {"GetSneak", "", 0x1074}, {"SetSneak", "", 0x1075}, {"ModSneak", "", 0x1076}, {"GetAcrobatics", "", 0x1077},
    {"SetAcrobatics", "", 0x1078}, {"ModAcrobatics", "", 0x1079}, {"GetLightArmor", "", 0x107A}, {"SetLightArmor", "", 0x107B},
    {"ModLightArmor", "", 0x107C}, {"GetShortBlade", "", 0x107D}, {"SetShortBlade", "", 0x107E}, {"ModShortBlade", "", 0x107F},
    {"GetMarksman", "", 0x1080}, {"SetMarksman", "", 0x1081}, {"ModMarksman", "", 0x1082}, {"GetMercantile", "", 0x1083},
    {"SetMercantile", "", 0x1084}, {"ModMercantile", "", 0x1085}, {"GetEloquence", "", 0x1086}, {"SetEloquence", "", 0x1087},
    {"ModEloquence", "", 0x1088}, {"GetHandToHand", "", 0x1089}, {"SetHandToHand", "", 0x108A}, {"ModHandToHand", "", 0x108B},
    {"GetHealth", "", 0x108C}, {"SetHealth", "", 0x108D}, {"ModHealth", "", 0x108E}, {"GetMana", "", 0x108F},
    {"SetMana", "", 0x1090}, {"ModMana", "", 0x1091}, {"GetFatigue", "", 0x1092}, {"SetFatigue", "", 0x1093},
    {"ModFatigue", "", 0x1094}, {"GetReputation", "", 0x1095}, {"SetReputation", "", 0x1096}, {"ModReputation", "", 0x1097},
    {"GetDisposition", "", 0x1098}, {"SetDisposition", "", 0x1099}, {"ModDisposition", "", 0x109A}, {"GetPCCrimeLevel", "", 0x109B},
    {"SetPCCrimeLevel", "", 0x109C}, {"ModPCCrimeLevel", "", 0x109D}, {"SameFaction", "", 0x109E}, {"PCExpelled", "", 0x109F},
    {"GetWindSpeed", "", 0x10A0}, {"GetCurrentWeather", "", 0x10A1}, {"GetAttackBonus", "", 0x10A2}, {"SetAttackBonus", "", 0x10A3},
    {"ModAttackBonus", "", 0x10A4}, {"GetDefendBonus", "", 0x10A5}, {"SetDefendBonus", "", 0x10A6}, {"ModDefendBonus", "", 0x10A7},
    {"GetResistMana", "", 0x10A8}, {"SetResistMana", "", 0x10A9}, {"ModResistMana", "", 0x10AA}, {"GetResistFire", "", 0x10AB},
    {"SetResistFire", "", 0x10AC}, {"ModResistFire", "", 0x10AD}, {"GetResistFrost", "", 0x10AE}, {"SetResistFrost", "", 0x10AF},
    {"ModResistFrost", "", 0x10B0}, {"GetResistShock", "", 0x10B1}, {"SetResistShock", "", 0x10B2}, {"ModResistShock", "", 0x10B3},
    {"GetResistDisease", "", 0x10B4}, {"SetResistDisease", "", 0x10B5}, {"ModResistDisease", "", 0x10B6}, {"GetResistBlight", "", 0x10B7},
    {"SetResistBlight", "", 0x10B8}, {"ModResistBlight", "", 0x10B9}, {"GetResistWither", "", 0x10BA}, {"SetResistWither", "", 0x10BB},
    {"ModResistWither", "", 0x10BC}, {"GetResistPoison", "", 0x10BD}, {"SetResistPoison", "", 0x10BE}, {"ModResistPoison", "", 0x10BF},
    {"GetResistParalysis", "", 0x10C0}, {"SetResistParalysis", "", 0x10C1}, {"ModResistParalysis", "", 0x10C2}, {"GetChameleon", "", 0x10C3},
    {"SetChameleon", "", 0x10C4}, {"ModChameleon", "", 0x10C5}, {"GetResistNormalWeapons", "", 0x10C6}, {"SetResistNormalWeapons", "", 0x10C7},
    {"ModResistNormalWeapons", "", 0x10C8}, {"Choice", "", 0x10C9}, {"Goodbye", "", 0x10CA}, {"ClearInfoActor", "", 0x10CB},
    {"Journal", "", 0x10CC}, {"GetJournalIndex", "", 0x10CD}, {"RaiseRank", "", 0x10CE}, {"LowerRank", "", 0x10CF},
    {"PCRaiseRank", "", 0x10D0}, {"PCLowerRank", "", 0x10D1}, {"PCExpell", "", 0x10D2}, {"PCClearExpelled", "", 0x10D3},
    {"AddItem", "", 0x10D4}, {"RemoveItem", "", 0x10D5}, {"CenterOnCell", "COC", 0x10D6}, {"GetPCFacRep", "", 0x10D7},
    {"SetPCFacRep", "", 0x10D8}, {"ModPCFacRep", "", 0x10D9}, {"Enable", "", 0x10DA}, {"Disable", "", 0x10DB},
    {"GetDisabled", "", 0x10DC}, {"EnablePlayerControls", "", 0x10DD}, {"DisablePlayerControls", "", 0x10DE}, {"GetPlayerControlsDisabled", "", 0x10DF},
    {"GetPCSleep", "", 0x10E0}, {"WakeUpPC", "", 0x10E1}, {"EnablePlayerViewSwitch", "", 0x10E2}, {"DisablePlayerViewSwitch", "", 0x10E3},
    {"GetPlayerViewSwitch", "", 0x10E4}, {"ShowRestMenu", "", 0x10E5}, {"PlaceAtPC", "", 0x10E6}, {"Resurrect", "", 0x10E7},
    {"ForceGreeting", "", 0x10E8}, {"GoToJail", "", 0x10E9}, {"HasSoulGem", "", 0x10EA}, {"AddSoulGem", "", 0x10EB},
    {"RemoveSoulGem", "", 0x10EC}, {"DropSoulGem", "", 0x10ED}, {"EnableTeleporting", "", 0x10EE}, {"DisableTeleporting", "", 0x10EF},
    {"OnDeath", "", 0x10F0}, {"OnKnockout", "", 0x10F1}, {"OnMurder", "", 0x10F2}, {"AIActivate", "", 0x10F3},
    {"AIEscort", "", 0x10F4}, {"AIEscortCell", "", 0x10F5}, {"AIFollow", "", 0x10F6}, {"AIFollowCell", "", 0x10F7},
    {"AITravel", "", 0x10F8}, {"AIWander", "", 0x10F9}, {"GetCurrentAIPackage", "", 0x10FA}, {"GetAIPackageDone", "", 0x10FB},
    {"GetLineOfSight", "GetLOS", 0x10FC}, {"GetItemCount", "", 0x10FD}, {"GetDeadCount", "", 0x10FE}, {"GetFight", "", 0x10FF},
    {"SetFight", "", 0x1100}, {"ModFight", "", 0x1101}, {"GetFlee", "", 0x1102}, {"SetFlee", "", 0x1103},
    {"ModFlee", "", 0x1104}, {"GetAlarm", "", 0x1105}, {"SetAlarm", "", 0x1106}, {"ModAlarm", "", 0x1107},
    {"GetHello", "", 0x1108}, {"SetHello", "", 0x1109}, {"ModHello", "", 0x110A}, {"GetInterior", "", 0x110B},
    {"GetPCRank", "", 0x110C}, {"Drop", "", 0x110D}, {"Equip", "", 0x110E}, {"RepairedOnMe", "", 0x110F},
    {"SetFactionReaction", "", 0x1110}, {"ModFactionReaction", "", 0x1111}, {"GetPCCell", "", 0x1112}, {"GetStandingPC", "", 0x1113},
    {"GetStandingActor", "", 0x1114}, {"HitOnMe", "", 0x1115}, {"HitAttemptOnMe", "", 0x1116}, {"EnableStatsMenu", "", 0x1117},
    {"EnableInventoryMenu", "", 0x1118}, {"EnableMapMenu", "", 0x1119}, {"EnableMagicMenu", "", 0x111A}, {"Say", "", 0x111B},
    {"SayDone", "", 0x111C}, {"AddSpell", "", 0x111D}, {"RemoveSpell", "", 0x111E}, {"GetSpell", "", 0x111F},
    {"RemoveSpellEffects", "", 0x1120}, {"GetSpellEffects", "", 0x1121}, {"RemoveEffects", "", 0x1122}, {"Cast", "", 0x1123},
    {"ChangeWeather", "", 0x1124}, {"ModRegion", "", 0x1125}, {"EnableNameMenu", "", 0x1126}, {"EnableRaceMenu", "", 0x1127},
    {"EnableClassMenu", "", 0x1128}, {"EnableBirthMenu", "", 0x1129}, {"CenterOnExterior", "COE", 0x112A}, {"PlaySoundVP", "", 0x112B},
    {"PlaySound3D", "", 0x112C}, {"PlaySound3DVP", "", 0x112D}, {"PlayLoopSound3D", "", 0x112E}, {"PlayLoopSound3DVP", "", 0x112F},
    {"FadeOut", "", 0x1130}, {"FadeIn", "", 0x1131}, {"ModCurrentHealth", "", 0x1132}, {"ModCurrentMana", "", 0x1133},
    {"ModCurrentFatigue", "", 0x1134}, {"HurtStandingActor", "", 0x1135}, {"Lock", "", 0x1136}, {"Unlock", "", 0x1137},
    {"GetEffect", "", 0x1138}, {"GetRace", "", 0x1139}, {"Console", "", 0x113A}, {"PCJoinFaction", "", 0x113B},
    {"PCForce3rdPerson", "", 0x113C}, {"PCForce1stPerson", "", 0x113D}, {"PCGet3rdPerson", "", 0x113E}, {"EnablePlayerJumping", "", 0x113F},
    {"DisablePlayerJumping", "", 0x1140}, {"GetPlayerJumpingDisabled", "", 0x1141}, {"EnablePlayerLooking", "", 0x1142}, {"DisablePlayerLooking", "", 0x1143},
    {"GetPlayerLookingDisabled", "", 0x1144}, {"FadeTo", "", 0x1145}, {"GetVaelorPhase", "", 0x1146}, {"GetSerithPhase", "", 0x1147},
    {"GetAttacked", "", 0x1148}, {"GetCommonDisease", "", 0x1149}, {"GetBlightDisease", "", 0x114A}, {"EnableVanityMode", "", 0x114B},
    {"DisableVanityMode", "", 0x114C}, {"GetVanityModeDisabled", "", 0x114D}, {"GetDetected", "", 0x114E}, {"PayFine", "", 0x114F},
    {"GetTarget", "", 0x1150}, {"StopSound", "", 0x1151}, {"ShowMap", "", 0x1152}, {"GetFactionReaction", "", 0x1153},
    {"GetHealthGetRatio", "", 0x1154}, {"PlayVideo", "", 0x1155}, {"SetLevel", "", 0x1156}, {"GetLevel", "", 0x1157},
    {"EnableLevelupMenu", "", 0x1158}, {"EnablePlayerFighting", "", 0x1159}, {"DisablePlayerFighting", "", 0x115A}, {"GetPlayerFightingDisabled", "", 0x115B},
    {"EnablePlayerMagic", "", 0x115C}, {"DisablePlayerMagic", "", 0x115D}, {"GetPlayerMagicDisabled", "", 0x115E}, {"DontSaveObject", "", 0x115F},
    {"EnableStatReviewMenu", "", 0x1160}, {"GetLocked", "", 0x1161}, {"Face", "", 0x1162}, {"ForceSneak", "", 0x1163},
    {"ClearForceSneak", "", 0x1164}, {"GetForceSneak", "", 0x1165}, {"Fall", "", 0x1166}, {"GetWaterBreathing", "", 0x1167},
    {"SetWaterBreathing", "", 0x1168}, {"ModWaterBreathing", "", 0x1169}, {"GetWaterWalking", "", 0x116A}, {"SetWaterWalking", "", 0x116B},
    {"ModWaterWalking", "", 0x116C}, {"GetSwimSpeed", "", 0x116D}, {"SetSwimSpeed", "", 0x116E}, {"ModSwimSpeed", "", 0x116F},
    {"GetSuperJump", "", 0x1170}, {"SetSuperJump", "", 0x1171}, {"ModSuperJump", "", 0x1172}, {"GetFlying", "", 0x1173},
    {"SetFlying", "", 0x1174}, {"ModFlying", "", 0x1175}, {"GetArmorBonus", "", 0x1176}, {"SetArmorBonus", "", 0x1177},
    {"ModArmorBonus", "", 0x1178}, {"GetCastPenalty", "", 0x1179}, {"SetCastPenalty", "", 0x117A}, {"ModCastPenalty", "", 0x117B},
    {"GetSilence", "", 0x117C}, {"SetSilence", "", 0x117D}, {"ModSilence", "", 0x117E}, {"GetBlindness", "", 0x117F},
    {"SetBlindness", "", 0x1180}, {"ModBlindness", "", 0x1181}, {"GetParalysis", "", 0x1182}, {"SetParalysis", "", 0x1183},
    {"ModParalysis", "", 0x1184}, {"GetInvisible", "", 0x1185}, {"SetInvisible", "", 0x1186}, {"ModInvisible", "", 0x1187},
    {"GetSoundPlaying", "", 0x1188}, {"PayFineThief", "", 0x1189}, {"GetPCSneaking", "", 0x118A}, {"GetPCRunning", "", 0x118B},
    {"GetPCJumping", "", 0x118C}, {"GetScale", "", 0x118D}, {"SetScale", "", 0x118E}, {"ModScale", "", 0x118F},
    {"GetWaterLevel", "", 0x1190}, {"SetWaterLevel", "", 0x1191}, {"ModWaterLevel", "", 0x1192}, {"EnableLevitation", "", 0x1193},
    {"DisableLevitation", "", 0x1194}, {"PlaceItem", "", 0x1195}, {"PlaceItemCell", "", 0x1196}, {"GetWeaponType", "", 0x1197},
    {"GetArmorType", "", 0x1198}, {"HasItemEquipped", "", 0x1199}, {"ForceRun", "", 0x119A}, {"ClearForceRun", "", 0x119B},
    {"GetForceRun", "", 0x119C}, {"ForceJump", "", 0x119D}, {"ClearForceJump", "", 0x119E}, {"GetForceJump", "", 0x119F},
    {"ForceMoveJump", "", 0x11A0}, {"ClearForceMoveJump", "", 0x11A1}, {"GetForceMoveJump", "", 0x11A2}, {"GetCollidingPC", "", 0x11A3},
    {"GetCollidingActor", "", 0x11A4}, {"HurtCollidingActor", "", 0x11A5}, {"AddToLevCreature", "", 0x11A6}, {"RemoveFromLevCreature", "", 0x11A7},
    {"AddToLevItem", "", 0x11A8}, {"RemoveFromLevItem", "", 0x11A9}, {"SetJournalIndex", "", 0x11AA}, {"SetDelete", "", 0x11AB},
    {"GetSquareRoot", "", 0x11AC}, {"ExplodeSpell", "", 0x11AD}, {"GetWeaponDrawn", "", 0x11AE}, {"GetSpellReadied", "", 0x11AF},
    {"GetPCVisionBonus", "", 0x11B0}, {"SetPCVisionBonus", "", 0x11B1}, {"ModPCVisionBonus", "", 0x11B2}, {"BecomeWerewolf", "", 0x11B3},
    {"UndoWerewolf", "", 0x11B4}, {"IsWerewolf", "", 0x11B5}, {"GetWerewolfKills", "", 0x11B6}, {"TurnMoonRed", "", 0x11B7},
    {"TurnMoonWhite", "", 0x11B8}, {"SetWerewolfAcrobatics", "", 0x11B9}, {"PlaceAtMe", "", 0x11BA}, {"GetPCInJail", "", 0x11BB},
    {"GetPCTraveling", "", 0x11BC},
    {"ADD NEW FUNCTIONS BEFORE THIS ONE!!!", "", EndFunctionOpcode},
};
// clang-format on

// Opcode of a word known at compile time; a misspelt name does not compile.
consteval std::uint16_t StatementOpcode(std::string_view name) {
    // Only the full name is compared, and with its exact case: "EndIf" is found, while "endif" or
    // a short name such as "SV" is not. The narrowing to 16 bits loses nothing, since the highest
    // statement opcode is 0x141.
    for (const ScriptCommand& row : ScriptStatementList)
        if (name == row.name) return static_cast<std::uint16_t>(row.opcode);
    // A throw cannot be part of a constant expression, so reaching it while the program is built
    // is a compile error. It can never be thrown at run time, because consteval forbids such a
    // call.
    throw "no such statement";
}
// Works like StatementOpcode on the function table. The two are kept apart so that a statement's
// name given here, or a function's name given there, fails to compile instead of yielding an
// opcode of the wrong kind.
consteval std::uint16_t FunctionOpcode(std::string_view name) {
    // Counts to ScriptFunctionCount and not over the whole array, which keeps the text of the
    // marker row from being accepted as a name.
    for (std::uint32_t i = 0; i < ScriptFunctionCount; ++i)
        if (name == ScriptFunctionList[i].name)
            return static_cast<std::uint16_t>(ScriptFunctionList[i].opcode);
    // Reached for a short name too: "GetLOS" does not compile, "GetLineOfSight" does.
    throw "no such function";
}

// The statements that the compiler, the link pass and the editor run treat
// by name.
namespace ScriptOp {
// 0x100, the first row. The editor run has no case for it, so it falls to the default branch and
// does nothing.
inline constexpr std::uint16_t Begin = StatementOpcode("Begin");
// 0x101. It does not end the editor run by itself; the loop ends when the position reaches the
// size of the bytecode.
inline constexpr std::uint16_t End = StatementOpcode("End");
// 0x102. This and the two declarations after it have no effect in the editor run, but each still
// counts as one statement when a block is skipped.
inline constexpr std::uint16_t Short = StatementOpcode("Short");
// 0x103. The variables it declares carry the letter 'l' in operands and hold 32 bits.
inline constexpr std::uint16_t Long = StatementOpcode("Long");
// 0x104. The variables it declares carry the letter 'f'; expressions widen them to double.
inline constexpr std::uint16_t Float = StatementOpcode("Float");
// 0x105. The one statement that changes variables in the editor run: its expression is evaluated
// first, and only a result without an error is stored.
inline constexpr std::uint16_t Set = StatementOpcode("Set");
// 0x106. Opens an If level before its condition is tested, so its EndIf has a level to close even
// when the condition is false.
inline constexpr std::uint16_t If = StatementOpcode("If");
// 0x107. Has no condition; whether it runs depends only on the taken flag left by the If and
// ElseIf before it.
inline constexpr std::uint16_t Else = StatementOpcode("Else");
// 0x108. Shares its case with If but opens no level, since it continues the block that is already
// open.
inline constexpr std::uint16_t ElseIf = StatementOpcode("ElseIf");
// 0x109. Has to be carried out for each If that was carried out, or the level stays in use and
// later blocks nest one deeper.
inline constexpr std::uint16_t EndIf = StatementOpcode("EndIf");
// 0x10A. Carried out again on each pass, as EndWhile jumps to this statement and not to the body.
inline constexpr std::uint16_t While = StatementOpcode("While");
// 0x10B. Either jumps back or lets the run go on, depending on the flag its While left.
inline constexpr std::uint16_t EndWhile = StatementOpcode("EndWhile");
// 0x10C. The word is a sign and no identifier, hence the different name here. It forms a prefix:
// it selects the reference for the statement that follows and is then forgotten.
inline constexpr std::uint16_t Reference = StatementOpcode("->");
// 0x10D. Like MenuTest, BetaComment and CreateMaps below, it has no case in the editor run and is
// passed over there.
inline constexpr std::uint16_t Show = StatementOpcode("Show");
// 0x126. The constants follow the table's order but not without gaps, so none of them may be
// worked out from its neighbour.
inline constexpr std::uint16_t MenuTest = StatementOpcode("MenuTest");
inline constexpr std::uint16_t BetaComment = StatementOpcode("BetaComment");
inline constexpr std::uint16_t CreateMaps = StatementOpcode("CreateMaps");
// 0x124. Ends the editor run by moving the position to the end of the bytecode, which still counts
// as a successful run.
inline constexpr std::uint16_t Return = StatementOpcode("Return");
} // namespace ScriptOp

inline constexpr bool IsFunctionOpcode(std::uint32_t opcode) {
    // The upper limit is exclusive: 0x11BC, GetPCTraveling, is the last function, and the marker's
    // 0x11BD is refused. An opcode that passes can index ScriptFunctionList after subtracting
    // 0x1000 without a further check.
    return opcode >= FirstFunctionOpcode && opcode < EndFunctionOpcode;
}

// The word of an opcode, or null.
const ScriptCommand* FindScriptCommand(std::uint32_t opcode);
// The statement row, else the function row, whose name or short name is the
// word (without regard to ASCII case); null when none. The marker row never
// matches.
const ScriptCommand* FindScriptWord(std::string_view word);
// The function row whose name or short name is the word, or null.
const ScriptCommand* FindScriptFunction(std::string_view word);

// Whether a function table holds exactly one row per function opcode, in
// order, closed by the marker row (the start-up check of the compiler).
bool IsFunctionTableComplete(const ScriptCommand* rows, std::uint32_t rowCount);

// Names of the script run-time error codes (0 to 20), the expression error
// codes (0 to 6) and the compile contexts (0 to 2).
extern const char* const ScriptErrorNames[21];
// The extern is needed because a const object at namespace scope is otherwise private to the
// source file that defines it. Code that prints a name indexes the array directly, so the error
// value must lie within 0 to 6.
extern const char* const ExpressionErrorNames[7];
// Indexed by a ScriptCompileContext value, so the texts and the enumerators have to stay in the
// same order.
extern const char* const CompileContextNames[3];

// The compile contexts: the Script Edit window's compiler, a fragment run
// from a console, and a dialogue response's result.
enum ScriptCompileContext : std::uint32_t {
    // Written out because the value serves as an index: 0 selects "Default Compiler".
    DefaultCompilerContext = 0,
    // Selects "SysWindow CompileAndRun".
    SysWindowContext = 1,
    // Selects "Dialogue CompileAndRun", the last name; a further context needs a fourth text and a
    // larger array size in both the header and the source file.
    DialogueContext = 2,
};
