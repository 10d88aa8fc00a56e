/*
 * Drives the game from a plain text script with one command a line. Parse checks the whole script
 * and turns it into a command list before anything runs, so a mistake on the last line is found at
 * the start. Run hands the commands in order to Execute, which injects input or changes the world
 * and steps frames so the game can react; the first failure ends the run with its line number. A
 * closing window is noted in windowClosed_ while frames are stepped, and Run looks at it after
 * each command.
 */
#include "app/ScriptRunner.h"

#include "app/App.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>

#include "enemies/GenericEnemy.h"
#include "platform/character/CameraController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "player/PlayerControllerNew.h"
#include "shell/GameController.h"
#include "shell/SaveController.h"
#include "shell/SaveJson.h"

namespace bulwark {
namespace {

// Carriage returns count as blanks here, so scripts with Windows line ends parse like others.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` keeps what follows it, trimmed.
std::string_view NextWord(std::string_view& rest) {
    // Trimmed first so that leading blanks do not yield an empty word: " drag 1 2" gives "drag"
    // and leaves "1 2". An empty result means nothing was left.
    rest = Trim(rest);
    size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : Trim(rest.substr(end));
    return word;
}

// Accepts the text only when all of it is one finite number of at most 1e7 in size: "1.5x", "inf"
// and "2e7" are refused, and `out` is then left alone. The bound also limits waits: at a frameTime
// of 1/60, 1e7 seconds are 6e8 frames, which still fit an int.
bool ToNumber(std::string_view text, float& out) {
    if (text.empty()) return false;
    // strtod needs a terminated string, which a view into the script is not.
    std::string s(text);
    char* end = nullptr;
    // Cleared because strtod sets errno on a range error but does not reset it on success.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
    out = static_cast<float>(v);
    return true;
}

// Reads exactly `count` numbers from `rest`.
bool Numbers(std::string_view rest, size_t count, std::vector<float>& out) {
    // `rest` is a copy, so the caller's view does not move. After a failure `out` may hold the
    // numbers read so far; Parse drops the command in that case.
    out.clear();
    while (!Trim(rest).empty()) {
        float v = 0;
        if (!ToNumber(NextWord(rest), v)) return false;
        out.push_back(v);
    }
    return out.size() == count;
}

}  // namespace

bool ScriptRunner::Parse(std::string_view script, std::string& error) {
    commands_.clear();
    int lineNo = 0;
    // The test on lineNo lets an empty script through once, so it parses as a single blank line
    // and succeeds with no commands.
    while (!script.empty() || lineNo == 0) {
        size_t nl = script.find('\n');
        std::string_view raw = script.substr(0, nl);
        script = nl == std::string_view::npos ? std::string_view{} : script.substr(nl + 1);
        // Blank and comment lines are counted as well, so reported numbers match the script as an
        // editor shows it.
        ++lineNo;
        std::string_view line = Trim(raw);
        // A # starts a comment only at the front of a line; further on it belongs to the argument,
        // so "click A # b" looks for an element named "A # b".
        if (line.empty() || line.front() == '#') {
            if (script.empty()) break;
            continue;
        }
        std::string_view rest = line;
        std::string_view word = NextWord(rest);
        Command c;
        c.line = lineNo;
        // Drops the commands gathered so far, so a failed parse leaves nothing to run. It returns
        // false to let each branch report and leave in one statement.
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + ": " + Excerpt(line);
            commands_.clear();
            return false;
        };
        if (word == "wait") {
            c.op = Op::Wait;
            if (!Numbers(rest, 1, c.numbers) || c.numbers[0] < 0)
                return bad("wait expects a number of seconds");
        } else if (word == "click" || word == "press" || word == "release") {
            c.op = word == "click" ? Op::Click : (word == "press" ? Op::Press : Op::Release);
            if (rest.empty()) return bad(std::string(word) + " expects a button name");
            // The whole remainder is the name, so names may contain spaces.
            c.text = std::string(rest);
        } else if (word == "key") {
            std::string_view dir = NextWord(rest);
            if (dir != "down" && dir != "up") return bad("key expects 'down' or 'up' and a key");
            c.op = dir == "down" ? Op::KeyDown : Op::KeyUp;
            KeyCode k = KeyCodeFromName(rest);
            if (rest.empty() || k == KeyCode::None) return bad("unknown key '" + Excerpt(rest) + "'");
            c.text = std::string(rest);
            // `key` holds a KeyCode here and a GamepadButton for pad commands; the operation tells
            // Execute which one to cast back to.
            c.key = static_cast<int>(k);
        } else if (word == "touch") {
            c.op = Op::Touch;
            if (!Numbers(rest, 2, c.numbers)) return bad("touch expects X Y");
        } else if (word == "drag") {
            c.op = Op::Drag;
            if (!Numbers(rest, 4, c.numbers)) return bad("drag expects X Y DX DY");
        } else if (word == "dump") {
            if (rest == "save")
                c.op = Op::DumpSave;
            else if (rest == "scene")
                c.op = Op::DumpScene;
            else
                return bad("dump expects 'save' or 'scene'");
        } else if (word == "expect") {
            std::string_view kind = NextWord(rest);
            if (kind != "log" && kind != "LOG") return bad("expect expects 'log' and a text");
            if (rest.empty()) return bad("expect log expects a text");
            c.op = Op::ExpectLog;
            c.text = std::string(rest);
        } else if (word == "camera") {
            c.op = Op::Camera;
            // The word "follow" in `text` is what Execute tests; with six numbers `text` stays
            // empty.
            if (rest == "follow") {
                c.text = "follow";
            } else if (!Numbers(rest, 6, c.numbers)) {
                return bad("camera expects X Y Z AX AY AZ, or 'follow'");
            }
        } else if (word == "suit" && NextWord(rest) == "to") {
            c.op = Op::SuitTo;
            if (rest.empty()) return bad("suit to expects the name of a scene object");
            c.text = std::string(rest);
        } else if (word == "kill") {
            if (rest != "enemies") return bad("kill expects 'enemies'");
            c.op = Op::KillEnemies;
        } else if (word == "hurt") {
            // The order matters: NextWord takes "suit" off `rest` first, so that Numbers sees just
            // the amount, 25 in "hurt suit 25".
            if (NextWord(rest) != "suit" || !Numbers(rest, 1, c.numbers) || c.numbers[0] < 0)
                return bad("hurt expects 'suit' and an amount of damage");
            c.op = Op::HurtSuit;
        } else if (word == "pad") {
            std::string_view what = NextWord(rest);
            if (what == "down" || what == "up") {
                c.op = what == "down" ? Op::PadDown : Op::PadUp;
                const GamepadButton b = Gamepad::ButtonFromName(rest);
                if (b == GamepadButton::None) return bad("unknown gamepad button '" + Excerpt(rest) + "'");
                c.text = std::string(rest);
                c.key = static_cast<int>(b);
            } else if (what == "stick") {
                c.op = Op::PadStick;
                c.text = std::string(NextWord(rest));
                // Each axis is limited by itself, so a full diagonal of 1 1 is accepted.
                if ((c.text != "left" && c.text != "right") || !Numbers(rest, 2, c.numbers) ||
                    std::fabs(c.numbers[0]) > 1 || std::fabs(c.numbers[1]) > 1)
                    return bad("pad stick expects 'left' or 'right' and X Y from -1 to 1");
            } else if (what == "unplug" && rest.empty()) {
                c.op = Op::PadUnplug;
            } else {
                return bad("pad expects 'down BUTTON', 'up BUTTON', 'stick left|right X Y' or 'unplug'");
            }
        } else if (word == "screenshot") {
            c.op = Op::Screenshot;
            if (rest.empty()) return bad("screenshot expects a PNG file");
            c.text = std::string(rest);
        } else {
            return bad("unknown command '" + Excerpt(word) + "'");
        }
        commands_.push_back(std::move(c));
        if (script.empty()) break;
    }
    return true;
}

bool ScriptRunner::LoadFile(const std::string& path, std::string& error) {
    std::string text;
    std::string why;
    // A file that cannot be read leaves the commands of an earlier parse in place, unlike a script
    // that fails to parse.
    if (!ReadFileBounded(path, kMaxScriptBytes, text, why)) {
        error = "cannot read it: " + why;
        return false;
    }
    return Parse(text, error);
}

int ScriptRunner::Run(World& world, std::ostream& out, std::string& error) {
    windowClosed_ = false;
    for (const Command& c : commands_) {
        std::string why;
        // A command's own reason takes precedence over the closed window. Closing the window
        // during the last command is an error too, since that command may have been cut short.
        if (!Execute(world, c, out, why) || (windowClosed_ && why.empty())) {
            if (why.empty()) why = "the window was closed";
            error = "line " + std::to_string(c.line) + ": " + why;
            return 1;
        }
    }
    return 0;
}

bool ScriptRunner::Execute(World& world, const Command& c, std::ostream& out, std::string& why) {
    // Steps up to `n` frames and stops early once afterFrame reports a closed window; further
    // calls then step nothing. Without afterFrame all `n` frames run.
    auto frames = [&](int n) {
        for (int i = 0; i < n && !windowClosed_; ++i) {
            world.Step(frameTime);
            // A save the worker could not write is logged in the frame it was found.
            SaveController::PollWrites();
            if (afterFrame && !afterFrame()) windowClosed_ = true;
        }
    };
    switch (c.op) {
        case Op::Wait: {
            // Rounds up to whole frames, so a short wait still steps one. The small amount taken
            // off absorbs rounding: a quotient of 30.00001 gives 30 frames, where plain rounding
            // up would give 31. A wait of 0 steps none.
            int n = static_cast<int>(std::ceil(c.numbers[0] / frameTime - 1e-4));
            frames(n);
            return true;
        }
        case Op::KeyDown:
            // Only the press is injected; the script has to send "key up" itself to end it.
            Input::InjectKeyDown(static_cast<KeyCode>(c.key));
            frames(1);
            return true;
        case Op::KeyUp:
            Input::InjectKeyUp(static_cast<KeyCode>(c.key));
            frames(1);
            return true;
        case Op::Touch: {
            Vec2 p{c.numbers[0], c.numbers[1]};
            Input::InjectPointerDown(p);
            // The frame between press and release lets the game see the pointer held down; without
            // it both would fall into the same frame.
            frames(1);
            Input::InjectPointerUp(p);
            frames(1);
            return true;
        }
        case Op::Drag: {
            Vec2 p{c.numbers[0], c.numbers[1]};
            Vec2 d{c.numbers[2], c.numbers[3]};
            constexpr int kSteps = 10;
            Input::InjectPointerDown(p);
            frames(1);
            // Moves in ten equal steps, one a frame, so the game sees a path rather than a jump.
            // "drag 100 200 50 0" goes through x = 105, 110 and on to 150, and takes 12 frames
            // with press and release.
            for (int i = 1; i <= kSteps; ++i) {
                float t = static_cast<float>(i) / kSteps;
                Input::InjectPointerMove(Vec2{p.x + d.x * t, p.y + d.y * t});
                frames(1);
            }
            Input::InjectPointerUp(Vec2{p.x + d.x, p.y + d.y});
            frames(1);
            return true;
        }
        case Op::Camera: {
            Camera* cam = Camera::main();
            if (!cam) {
                why = "there is no main camera";
                return false;
            }
            auto* rig = cam->GetComponent<CameraController>();
            // The controller is switched off for a fixed view, or it could move the camera again
            // in the next frame; "follow" switches it back on. A camera without one is still
            // placed.
            if (rig) rig->SetEnabled(c.text == "follow");
            if (c.text != "follow") {
                // The position is set before LookAt, because the direction to the target depends
                // on where the camera stands.
                cam->transform().SetPosition({c.numbers[0], c.numbers[1], c.numbers[2]});
                cam->transform().LookAt({c.numbers[3], c.numbers[4], c.numbers[5]});
            }
            frames(1);
            return true;
        }
        case Op::SuitTo:
        case Op::HurtSuit: {
            GameObject* suit = world.FindWithTag("Player");
            PlayerControllerNew* pc = suit ? suit->GetComponent<PlayerControllerNew>() : nullptr;
            if (!pc) {
                why = "there is no suit in this scene";
                return false;
            }
            if (c.op == Op::HurtSuit) {
                pc->TakeDamage(c.numbers[0]);
            } else {
                GameObject* spot = world.Find(c.text);
                if (!spot) {
                    why = "no active scene object named '" + Excerpt(c.text) + "'";
                    return false;
                }
                // Speed from the old place would otherwise carry the suit away from the new one.
                // Only the position is taken over, so the suit keeps its rotation.
                if (Rigidbody* body = suit->GetComponent<Rigidbody>()) body->SetVelocity(Vec3::Zero());
                suit->transform().SetPosition(spot->transform().position());
            }
            frames(1);
            return true;
        }
        case Op::KillEnemies:
            // Enemies whose `death` is already set are passed over, so they are not killed twice.
            for (GenericEnemy* e : world.FindObjectsOfType<GenericEnemy>())
                if (!e->death) e->KillEnemy(true);
            frames(1);
            return true;
        case Op::PadDown:
        case Op::PadUp:
        case Op::PadStick:
            // Asked for at each pad input, so no command is needed to plug the pad in, and input
            // after "pad unplug" attaches it again.
            if (!pad_.Attach(&why)) {
                why = "no software gamepad: " + why;
                return false;
            }
            if (c.op == Op::PadStick)
                pad_.SetStick(c.text == "left", {c.numbers[0], c.numbers[1]});
            else
                pad_.SetButton(static_cast<GamepadButton>(c.key), c.op == Op::PadDown);
            frames(1);
            return true;
        case Op::PadUnplug:
            pad_.Detach();
            frames(1);
            return true;
        case Op::Screenshot:
            // The callback is optional and is tested before use. No frame is stepped here, so a
            // change made by the script needs its own frames first.
            if (!screenshot) {
                why = "screenshot needs the window (run without --headless)";
                return false;
            }
            return screenshot(c.text, why);
        case Op::ExpectLog:
            // Looks at the log as it stands and does not wait: a line expected later needs a
            // "wait" before this command.
            if (!Log::Contains(c.text)) {
                why = "expected log line not written: " + c.text;
                return false;
            }
            return true;
        case Op::DumpScene:
            out << DumpSceneJson(world) << "\n";
            // Flushed so that a program reading the output gets each dump while the script is
            // still running.
            out.flush();
            return true;
        case Op::DumpSave: {
            GameController* gc = GameController::current.Get();
            if (!gc) {
                why = "no game controller: there is no save record";
                return false;
            }
            // Prints the record the game holds in memory, which may be ahead of the save file.
            out << SaveToJsonText(gc->GetGameStatus()->gameSaves, -1) << "\n";
            out.flush();
            return true;
        }
        case Op::Click:
        case Op::Press:
        case Op::Release: {
            // The three commands share the lookup by name and the failure message; a failed lookup
            // steps no frame.
            ui::EventSystem& events = ui::EventSystem::Of(world);
            const bool ok = c.op == Op::Click   ? events.ClickByName(c.text)
                            : c.op == Op::Press ? events.PressByName(c.text)
                                                : events.ReleaseByName(c.text);
            if (!ok) {
                why = "no active UI element named '" + Excerpt(c.text) + "'";
                return false;
            }
            // The next frame delivers the pointer changes.
            frames(1);
            return true;
        }
    }
    return true;
}

std::string DumpSceneJson(World& world) {
    // The ordered type keeps keys in the order they are added, so dumps can be compared as text.
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (GameObject* o : world.AllObjects()) {
        Vec3 p = o->transform().position();
        nlohmann::ordered_json j = {{"name", o->name()}, {"tag", o->tag()}, {"position", {p.x, p.y, p.z}}};
        // Only objects with a text component get the "text" key, so a reader has to allow for its
        // absence.
        if (auto* text = o->GetComponent<ui::Text>()) j["text"] = text->text();
        objects.push_back(std::move(j));
    }
    nlohmann::ordered_json doc = {{"scene", world.activeSceneName()}, {"objects", std::move(objects)}};
    // With no indent given, dump writes everything on one line, so each scene dump takes a single
    // line of output.
    return doc.dump();
}

}  // namespace bulwark
