#pragma once
// The shell's interface templates as data (content/interface.json): the loading screen
// "Loading/LoadingInterface" and the base popup every "Popups/" name starts from until the menus
// bring their own. Member initialisers are the defaults; a file states what differs.

#include <string>
#include <vector>

#include "shell/DataReader.h"

namespace bulwark {

// A text element: its size in points, its box and its position from the parent's centre.
struct TextDef {
    std::string text;
    int32_t fontSize = 20;
    Vec2 box{400, 40};
    Vec2 position{};
    Color color = Color::White();
};

struct ButtonDef {
    TextDef label;
    Vec2 size{200, 56};
    Vec2 position{};
    Color color = Color::White();
};

struct LoadingScreenDef {
    Color background = Color::Black();
    TextDef title;
    TextDef loading;
    TextDef tips;
    std::vector<std::string> tipTexts;
};

// The popup's own name is its title's text.
struct PopupBaseDef {
    Color backdrop{0, 0, 0, 0};
    Color vignette{0, 0, 0, 0.5f};
    Color panel = Color::Black();
    Vec2 panelSize{560, 320};
    TextDef title;
    ButtonDef closeButton;
};

struct InterfaceDef {
    LoadingScreenDef loading;
    PopupBaseDef popup;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, TextDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ButtonDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, LoadingScreenDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, PopupBaseDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, InterfaceDef& d);

// Reads "interface.json" from the content folder in use; throws ConfigError.
InterfaceDef LoadInterfaceDef();

}  // namespace bulwark
