#pragma once
// The mission popups as data (content/popups.json): each popup's panel, its texts and its buttons, by
// the object names the popup's controller reads ("Popups/" + name). A popup's root covers the canvas
// with its vignette (child 0) and its panel (child 1), so the shell's slide-out moves the panel.
// Member initialisers are the defaults; a file states what differs.

#include <string>
#include <vector>

#include "content/InGameHudDef.h"

namespace bulwark {

struct PopupTextDef {
    std::string name;
    HudTextDef text;
};

struct PopupButtonDef {
    std::string name;
    HudPlacedButtonDef button;
};

struct PopupLayoutDef {
    Color vignette{0, 0, 0, 0.6f};
    HudImageDef panel{{0.5f, 0.5f}, {460, 300}, {}, {0.06f, 0.08f, 0.11f, 0.96f}};
    std::vector<PopupTextDef> texts;
    std::vector<PopupButtonDef> buttons;
    // The experience bar (left out when its size is zero).
    HudImageDef xpBackground{{0.5f, 1}, {0, 0}, {}, {0.15f, 0.16f, 0.2f, 1}};
    HudImageDef xpFill{{0.5f, 0.5f}, {0, 0}, {}, {0.35f, 0.65f, 1, 1}};
};

struct GameOverWordsDef {
    std::string winText = "MISSION COMPLETE";
    std::string lossText = "MISSION FAILED";
    Color winColor{0.3f, 0.9f, 0.4f, 1};
    Color lossColor{0.95f, 0.25f, 0.2f, 1};
    std::string continueLabel = "CONTINUE";
    std::string restartLabel = "RESTART";
    std::string levelFormat = "LEVEL {0}";
    float timeToAnimate = 2;
};

struct PopupsDef {
    PopupLayoutDef pause;
    PopupLayoutDef gameOver;
    GameOverWordsDef gameOverWords;
    PopupLayoutDef revive;
    PopupLayoutDef exit;
    PopupLayoutDef start;
    float startSeconds = 0.7f;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, PopupTextDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, PopupButtonDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, PopupLayoutDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, GameOverWordsDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, PopupsDef& d);

// Reads "popups.json" from the content folder in use; throws ConfigError.
PopupsDef LoadPopupsDef();

}  // namespace bulwark
