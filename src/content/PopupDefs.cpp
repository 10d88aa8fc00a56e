/*
 * Turns popups.json into a PopupsDef, the data that describes the mission popups. LoadPopupsDef
 * starts from a default-built def and hands it to a DataReader; the ReadFields overload for
 * PopupsDef takes each popup's layout in turn, and the overloads for layouts, texts and buttons
 * fill in the levels below. Keys that a file leaves out keep the initialisers from the header.
 */
#include "content/PopupDefs.h"

#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

// The name is required because a text is looked up by it, while its look may be left to the
// defaults. A new key must be added both to the Only list and to the reads below it.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, PopupTextDef& d) {
    r.Only(j, path, {"name", "text"});
    r.Get(j, path, "name", d.name);
    r.Optional(j, path, "text", d.text);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, PopupButtonDef& d) {
    r.Only(j, path, {"name", "button"});
    r.Get(j, path, "name", d.name);
    r.Optional(j, path, "button", d.button);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, PopupLayoutDef& d) {
    r.Only(j, path, {"vignette", "panel", "texts", "buttons", "xpBackground", "xpFill"});
    r.Optional(j, path, "vignette", d.vignette);
    r.Optional(j, path, "panel", d.panel);
    r.Optional(j, path, "texts", d.texts);
    r.Optional(j, path, "buttons", d.buttons);
    r.Optional(j, path, "xpBackground", d.xpBackground);
    r.Optional(j, path, "xpFill", d.xpFill);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, GameOverWordsDef& d) {
    r.Only(j, path,
           {"winText", "lossText", "winColor", "lossColor", "continueLabel", "restartLabel", "levelFormat",
            "timeToAnimate"});
    r.Optional(j, path, "winText", d.winText);
    r.Optional(j, path, "lossText", d.lossText);
    r.Optional(j, path, "winColor", d.winColor);
    r.Optional(j, path, "lossColor", d.lossColor);
    r.Optional(j, path, "continueLabel", d.continueLabel);
    r.Optional(j, path, "restartLabel", d.restartLabel);
    r.Optional(j, path, "levelFormat", d.levelFormat);
    r.Optional(j, path, "timeToAnimate", d.timeToAnimate);
    r.Range(DataReader::Join(path, "timeToAnimate"), d.timeToAnimate, 0, 60);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, PopupsDef& d) {
    r.Only(j, path, {"pause", "gameOver", "gameOverWords", "revive", "exit", "start", "startSeconds"});
    r.Optional(j, path, "pause", d.pause);
    r.Optional(j, path, "gameOver", d.gameOver);
    r.Optional(j, path, "gameOverWords", d.gameOverWords);
    r.Optional(j, path, "revive", d.revive);
    r.Optional(j, path, "exit", d.exit);
    r.Optional(j, path, "start", d.start);
    r.Optional(j, path, "startSeconds", d.startSeconds);
    // Runs after the read, so the default of 0.7 is held to the same bounds: a new default outside
    // 0.05 to 30 would fail even for a file without this key.
    r.Range(DataReader::Join(path, "startSeconds"), d.startSeconds, 0.05f, 30);
}

PopupsDef LoadPopupsDef() {
    const std::string file = ContentFolder::File("popups.json");
    PopupsDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

}  // namespace bulwark
