#pragma once
// The texts and the script that most object kinds share (model path, name,
// inventory icon, script), with the sub-records, the copy and the edit-dialog
// controls that go with them. A kind holds one and calls it from its Load,
// Save, CopyFrom, FillDialog and ReadDialog.
#include "objects/ObjectScriptField.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

class BoundObject;
class VRK3File;

class ObjectFields {
public:
    // How a kind keeps its texts: heap strings take any length from other
    // code; 32-byte fields keep at most 31 characters. Either takes at most
    // 31 from a file, the dialog or a text import.
    enum class Form { Heap, Array };

    // Which of the shared dialog controls a kind's template has.
    enum Control : unsigned {
        ControlName = 0x1,
        ControlModel = 0x2,
        ControlScript = 0x4,
        ControlIcon = 0x8,
        // An empty model shows "Add Art File" on its button, and that text reads back as none.
        ControlModelPlaceholder = 0x10,
    };

    explicit ObjectFields(Form form = Form::Heap) : form_(form) {}
    ObjectFields(const ObjectFields&) = delete;
    ObjectFields& operator=(const ObjectFields&) = delete;

    // Never null: the shared empty text when not set.
    const char* Name() const { return Text(name_); }
    const char* Model() const { return Text(model_); }
    const char* Icon() const { return Text(icon_); }
    void SetName(const char* text) { Assign(name_, text); }
    void SetModel(const char* text) { Assign(model_, text); }
    void SetIcon(const char* text) { Assign(icon_, text); }

    ObjectScriptField script;

    // Reads the shared sub-records: NAME (the owner's ID), MODL, FNAM, ITEX,
    // SCRI and DELE. False for any other tag.
    bool Read(BoundObject* owner, VRK3File* file, uint32_t tag);

    // NAME with the owner's ID; always first.
    static void WriteID(BoundObject* owner, VRK3File* file);
    // MODL, always (one zero byte when empty).
    void WriteModel(VRK3File* file) const;
    // FNAM; with always false only when the name is not empty.
    void WriteName(VRK3File* file, bool always) const;
    // ITEX, only when the icon is neither empty nor "Inventory Image".
    void WriteIcon(VRK3File* file) const;
    // SCRI, when a script is set.
    void WriteScript(VRK3File* file) const { script.Save(file); }

    // The texts and the script of the other record, the script in its state.
    void CopyFrom(const ObjectFields& other);

    // ID and the controls named, each as every template shows it.
    void FillDialog(BoundObject* owner, win::HWND dialog, unsigned controls) const;
    void ReadDialog(BoundObject* owner, win::HWND dialog, unsigned controls);

private:
    static const char* Text(const std::string& text);
    void Assign(std::string& field, const char* text) const;

    Form form_;
    std::string model_;
    std::string name_;
    std::string icon_;
};

// Whether an icon path means "no icon" (empty, or the dialog button's own text).
bool IsNoIcon(const char* icon);
