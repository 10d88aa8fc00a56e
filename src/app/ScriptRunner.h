#pragma once
// Automation scripts for the game, headless or in the window: plain text, one command a line.
//
//   wait SECONDS          step game frames at the fixed frame time for that long
//   click NAME            press and release the named button through the UI event system
//   press NAME            the pointer goes down on the named button (and stays down)
//   release NAME          the pointer comes up on the named button
//   key down KEY          a key goes down ("k", "space", "left shift", ...); one frame passes
//   key up KEY            the key comes up; one frame passes
//   touch X Y             a tap at screen pixel (X, Y), origin bottom-left; two frames pass
//   drag X Y DX DY        a touch from (X, Y) moved by (DX, DY) over a few frames, then lifted
//   dump save             the live save record as one JSON line
//   dump scene            the active scene objects (name, tag, position, UI text) as one JSON line
//   expect log TEXT       fail unless a log line equal to TEXT has been written
//   screenshot FILE       write the current frame to a PNG file (window mode only)
//   camera X Y Z AX AY AZ the main camera holds still at (X, Y, Z) looking at (AX, AY, AZ); one frame
//                         passes. "camera follow" hands it back to its rig
//   suit to NAME          the suit is put at the named scene object (a checkpoint, an arrow); one frame
//   kill enemies          every live enemy dies by the suit's hand; one frame passes
//   hurt suit N           the suit takes N damage as from a hit; one frame passes
//   pad down BUTTON       a button of a software gamepad goes down ("A", "RB", "LT", "Start", "South"
//                         ...); the pad is plugged in at its first command; one frame passes
//   pad up BUTTON         the button comes up; one frame passes
//   pad stick left|right X Y   the stick is held at (X, Y) in [-1, 1], y up; one frame passes
//   pad unplug            the software gamepad is unplugged; one frame passes
//   # comment             (and blank lines) ignored
//
// The whole script is parsed before it runs: a bad line stops it with its line number (exit code 2).
// A command that cannot be carried out (no such button) or an expectation that fails stops the run with
// its line number (exit code 1), and so does closing the window before the script ends.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/VirtualGamepad.h"

namespace bulwark {

class World;

class ScriptRunner {
public:
    enum class Op {
        Wait,
        Click,
        Press,
        Release,
        KeyDown,
        KeyUp,
        Touch,
        Drag,
        DumpSave,
        DumpScene,
        ExpectLog,
        Screenshot,
        Camera,
        SuitTo,
        KillEnemies,
        HurtSuit,
        PadDown,
        PadUp,
        PadStick,
        PadUnplug
    };
    struct Command {
        int line = 0;
        Op op = Op::Wait;
        std::string text;  // button name, key name, log text or file
        std::vector<float> numbers;
        int key = 0;  // KeyCode of key down / key up, GamepadButton of pad down / pad up
    };

    // Parses a whole script. On the first bad line returns false with `error` naming the line.
    bool Parse(std::string_view script, std::string& error);
    // A script is a regular file of at most kMaxScriptBytes (a folder, a device or a pipe is refused).
    bool LoadFile(const std::string& path, std::string& error);
    static constexpr size_t kMaxScriptBytes = size_t{1} << 20;
    const std::vector<Command>& commands() const { return commands_; }

    // Runs the parsed commands against a booted world; dumps go to `out`. Returns 0, or 1 with `error`
    // naming the line of the command that failed.
    int Run(World& world, std::ostream& out, std::string& error);

    // Game frames are stepped at this fixed frame time.
    float frameTime = 1.0f / 60.0f;

    // The window's hooks; unset in headless runs. `afterFrame` runs after every stepped frame (present it,
    // read the window's events); false stops the run (the window was closed). `screenshot` writes the
    // current frame to a file, false with `why` when it cannot.
    std::function<bool()> afterFrame;
    std::function<bool(const std::string& file, std::string& why)> screenshot;

private:
    bool Execute(World& world, const Command& c, std::ostream& out, std::string& why);
    std::vector<Command> commands_;
    bool windowClosed_ = false;
    VirtualGamepad pad_;
};

// One line of JSON describing the active scene objects.
std::string DumpSceneJson(World& world);

}  // namespace bulwark
