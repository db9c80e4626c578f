/*
 * Compiles the sources in kScripts with the editor's ScriptCompiler, stores each as a Script
 * record and attaches two of them to activators. The activators have to be in the store
 * beforehand. The remaining script, "sample_timer", is attached to nothing: the lever's script
 * starts and stops it by name.
 */
#include "SampleScripts.h"

#include "objects/VRK3ObjectACTI.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "scripting/Script.h"
#include "scripting/ScriptCompiler.h"

#include <cstdio>

namespace {

// The scripts in the order they are compiled: a script that another one names
// comes first.
const char* const kScripts[] = {
    // A global script that the lever starts: counting, globals, a loop, a stop.
    "Begin sample_timer\r\n"
    "float timer\r\n"
    "short passes\r\n"
    "\r\n"
    "set timer to timer + GetSecondsPassed\r\n"
    "set sample_hour to sample_hour + timer / 3600\r\n"
    "while ( passes < 3 )\r\n"
    "\tset passes to passes + 1\r\n"
    "endwhile\r\n"
    "if ( timer > 10 )\r\n"
    "\tset timer to 0\r\n"
    "\tset sample_day to sample_day + 1\r\n"
    "\treturn\r\n"
    "endif\r\n"
    "End\r\n",

    // The lever: activation, animation groups, sounds, moves and a message.
    "Begin sample_lever_script\r\n"
    "short state\r\n"
    "float angle\r\n"
    "\r\n"
    "; pulled by the player\r\n"
    "if ( OnActivate == 1 )\r\n"
    "\tif ( state == 0 )\r\n"
    "\t\tset state to 1\r\n"
    "\t\tset angle to angle + 90\r\n"
    "\t\tPlayGroup Idle2 1\r\n"
    "\t\tPlaySound sample_sound_bell\r\n"
    "\t\tStartScript sample_timer\r\n"
    "\t\tMessageBox \"The lever turns to %.0f degrees.\" angle\r\n"
    "\telseif ( state == 1 )\r\n"
    "\t\tset state to 0\r\n"
    "\t\tLoopGroup Idle 2\r\n"
    "\t\tPlaySoundVP sample_sound_chime 0.5 1.0\r\n"
    "\t\tStopScript sample_timer\r\n"
    "\t\tRotate z -45\r\n"
    "\telse\r\n"
    "\t\tSetAngle z angle\r\n"
    "\tendif\r\n"
    "\tActivate\r\n"
    "endif\r\n"
    "End\r\n",

    // The sign: items, globals, spells, a magic effect, placement and a message box.
    "Begin sample_sign_script\r\n"
    "short shown\r\n"
    "long crates\r\n"
    "\r\n"
    "if ( shown == 0 )\r\n"
    "\tset shown to 1\r\n"
    "\tset crates to GetItemCount sample_crate\r\n"
    "\tif ( crates < 2 )\r\n"
    "\t\tAddItem sample_crate 1\r\n"
    "\t\tPlaceAtPC sample_crate 1 64 0\r\n"
    "\tendif\r\n"
    "\tAddItem sample_potion_heal 1\r\n"
    "\tset sample_gold_found to sample_gold_found + 10\r\n"
    "\tMessageBox \"Welcome to the inn. Rest a while?\" \"Yes\" \"No\"\r\n"
    "endif\r\n"
    "if ( GetEffect sEffectShield == 0 )\r\n"
    "\tAddSpell sample_shield\r\n"
    "\tCast sample_firebolt sample_crate\r\n"
    "endif\r\n"
    "if ( GetPos z < -100 )\r\n"
    "\tPosition 0 0 0 0\r\n"
    "\tFadeOut 0.5\r\n"
    "\tFadeIn 0.5\r\n"
    "endif\r\n"
    "End\r\n",
};

} // namespace

// A failure returns at once and leaves the scripts appended so far in the store; WriteMaster then
// ends without saving.
bool AddSampleScripts(DataHandler& handler) {
    ScriptCompiler compiler;
    compiler.SetDataHandler(&handler);
    for (const char* source : kScripts) {
        if (!compiler.Compile(source)) {
            std::fprintf(stderr, "make-sample-data: a sample script does not compile:\n%s\n", source);
            return false;
        }
        // No id is set here. The name that FindScript looks for below appears only in the "Begin"
        // line of the source.
        auto* script = new Script();
        script->SetText(source);
        // One compiler serves the whole loop, so its header, data and variable names are taken
        // over before the next source is compiled.
        script->SetCompiledData(compiler.GetHeader(), compiler.GetData(), compiler.GetVarNames(), false);
        script->SetModified(true);
        handler.GetRecordList(DataHandler::Scripts)->Append(script);
    }
    // The scripts were appended in compile order, so the sort comes after the last one and before
    // the lookups by name.
    handler.SortScripts();
    const struct {
        const char* object;
        const char* script;
    } attached[] = {{"sample_lever", "sample_lever_script"}, {"sample_sign", "sample_sign_script"}};
    for (const auto& entry : attached) {
        // An object of another kind under this id makes the cast give null, which ends the call
        // just as a missing object does.
        auto* activator = dynamic_cast<VRK3ObjectACTI*>(handler.FindObject(entry.object));
        VRK3Form* script = handler.FindScript(entry.script);
        if (!activator || !script) return false;
        activator->SetScriptRecord(script);
    }
    return true;
}
