#pragma once
// The Dialogue window's own state and the control work its two halves share
// (DialogueWindow.cpp: lists, tabs, keys and buttons; DialogueInfoControls.cpp:
// the response's controls and how they are read into the record).
#include "platform/ui/Windows.h"

class VRK3Dialogue;
class VRK3Object;
class VRK3TopicInfo;

namespace DialogueControl {
constexpr int Tabs = 1111;
constexpr int Topics = 1448;
constexpr int Infos = 1449;
constexpr int Filter = 1020;
constexpr int Text = 1002;
constexpr int Speaker = 1000;
constexpr int Race = 1083;
constexpr int Class = 1158;
constexpr int Faction = 1168;
constexpr int Rank = 1169;
constexpr int Cell = 1066;
constexpr int Sex = 1084;
constexpr int SexLabel = 1463;
constexpr int PCFaction = 1170;
constexpr int PCRank = 1171;
constexpr int Disposition = 1452;
constexpr int DispositionLabel = 1462;
constexpr int ConditionKind = 1646;       // + row
constexpr int ConditionTarget = 1652;     // + row
constexpr int ConditionComparison = 1658; // + row
constexpr int ConditionValue = 1664;      // + row
constexpr int Result = 1444;
constexpr int SharedBy = 1021;
constexpr int Sound = 1451;
constexpr int QuestName = 1006;
constexpr int QuestFinished = 1007;
constexpr int QuestRestart = 1008;
constexpr int UpdateLinks = 1589;
constexpr int UpdateAllLinks = 1590;
constexpr int CheckResults = 1591;
constexpr int JournalPreview = 1644;
constexpr int UpdateSharedBy = 1645;
} // namespace DialogueControl

struct DialogueEditorState {
    int topicRow = -1;
    int infoRow = -1;
    bool ready = false;
    VRK3Dialogue* topic = nullptr;
    VRK3TopicInfo* info = nullptr;
    int type = 0;
    VRK3Object* filter = nullptr;
    win::HMENU infoMenu = nullptr, infoPopup = nullptr;
    win::HMENU topicMenu = nullptr, topicPopup = nullptr;
    win::HWND preview = nullptr;
    bool hold = false;
};

// "CanMoveInfosWhileFiltered", read each time a Dialogue window opens.
extern bool CanMoveInfosWhileFiltered;

// The response controls (DialogueInfoControls.cpp).
void FillDialogueCombos(win::HWND window, VRK3Object* filter);
void EnableInfoControls(win::HWND window, bool hasInfo, bool isJournal);
void FillConditionTargets(win::HWND window, int row, int kind);
void FillInfoDialog(VRK3TopicInfo* info, win::HWND window);
void ReadInfoDialog(VRK3TopicInfo* info, win::HWND window);
// Writes the controls into the response when they differ; true when it did.
bool ApplyInfoDialog(VRK3TopicInfo* info, win::HWND window);
void FillSharedByList(win::HWND window, VRK3TopicInfo* info);
// Refills a rank combo for the faction combo's choice, keeping the position.
void RefillRankCombo(win::HWND window, int factionCombo, int rankCombo);
void SelectComboData(win::HWND window, int combo, win::LPARAM data);
win::LPARAM ComboData(win::HWND window, int combo);
