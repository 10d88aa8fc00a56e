/*
 * Fills the settings of the loading screen and the popups from interface.json. LoadInterfaceDef
 * reads the whole document into one InterfaceDef, whose two parts go through their own overloads
 * and from there down to the shared text and button ones. Members keep what they held when their
 * key is left out.
 */
#include "content/InterfaceDefs.h"

#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

void ReadFields(const DataReader& r, const Json& j, const std::string& path, TextDef& d) {
    r.Only(j, path, {"text", "fontSize", "box", "position", "color"});
    r.Optional(j, path, "text", d.text);
    r.Optional(j, path, "fontSize", d.fontSize);
    // Tested whether or not the file gives a size, so a default font size must be above 0 too.
    if (d.fontSize <= 0) r.Fail(DataReader::Join(path, "fontSize"), "expected a size above 0");
    r.Optional(j, path, "box", d.box);
    r.Optional(j, path, "position", d.position);
    r.Optional(j, path, "color", d.color);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ButtonDef& d) {
    r.Only(j, path, {"label", "size", "position", "color"});
    r.Optional(j, path, "label", d.label);
    r.Optional(j, path, "size", d.size);
    r.Optional(j, path, "position", d.position);
    r.Optional(j, path, "color", d.color);
}

// The number of tipTexts is not tested, so code that picks a tip must not count on there being
// one.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, LoadingScreenDef& d) {
    r.Only(j, path, {"background", "title", "loading", "tips", "tipTexts"});
    r.Optional(j, path, "background", d.background);
    r.Optional(j, path, "title", d.title);
    r.Optional(j, path, "loading", d.loading);
    r.Optional(j, path, "tips", d.tips);
    r.Optional(j, path, "tipTexts", d.tipTexts);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, PopupBaseDef& d) {
    r.Only(j, path, {"backdrop", "vignette", "panel", "panelSize", "title", "closeButton"});
    r.Optional(j, path, "backdrop", d.backdrop);
    r.Optional(j, path, "vignette", d.vignette);
    r.Optional(j, path, "panel", d.panel);
    r.Optional(j, path, "panelSize", d.panelSize);
    r.Optional(j, path, "title", d.title);
    r.Optional(j, path, "closeButton", d.closeButton);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, InterfaceDef& d) {
    r.Only(j, path, {"loading", "popup"});
    r.Optional(j, path, "loading", d.loading);
    r.Optional(j, path, "popup", d.popup);
}

// The document's root is itself the InterfaceDef, hence Read with an empty path rather than a
// lookup by key: "loading" and "popup" stand at the top level of the file.
InterfaceDef LoadInterfaceDef() {
    const std::string file = ContentFolder::File("interface.json");
    InterfaceDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

}  // namespace bulwark
