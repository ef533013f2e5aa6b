#pragma once
// Replay scripts: one command per line, '#' starts a comment, coordinates in design units (origin bottom left).
//
//   wait S                      advance S simulated seconds
//   frames N                    advance N frames
//   down X Y | move X Y | up X Y
//   tap X Y                     down, one frame, up
//   drag X1 Y1 X2 Y2 S          down, a move every frame along the line for S seconds, up
//   tapnode NAME                tap the centre of a node's world box
//   dragnode NAME X Y S         drag from a node's centre to (X, Y)
//   dragnodeto NAME OTHER S     drag from one node's centre to another's
//   touch PHASE ID X Y [ID X Y ...]   a raw touch set; PHASE is began, moved, ended or cancelled
//   back | background | foreground
//   contextlost                 the drawing context is lost and restored (textures re-created)
//   host METHOD [ARG]           a host notification; ARG is the rest of the line, verbatim
//   screenshot FILE.png | dump FILE.json | quit
//
// NAME is a node's name or its path from the scene ("Phase1/toolPanel/panelTools[1]").
// A bad line stops the run with its line number (exit code 2).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumi {

enum class ReplayOp {
    Wait,
    Frames,
    Down,
    Move,
    Up,
    Tap,
    Drag,
    TapNode,
    DragNode,
    DragNodeTo,
    Touch,
    Back,
    Background,
    Foreground,
    Host,
    Screenshot,
    Dump,
    Quit,
    ContextLost
};

struct ReplayTouchPoint {
    int id = 0;
    float x = 0, y = 0;
};

struct ReplayCommand {
    ReplayOp op = ReplayOp::Wait;
    int line = 0;                // 1-based line in the script
    std::vector<float> numbers;  // coordinates, durations, counts in the order written
    std::string name;            // node name, host method, file name or touch phase
    std::string other;           // second node name; host argument
    bool hasArgument = false;    // host: an argument was given
    std::vector<ReplayTouchPoint> touches;
};

struct ReplayParseResult {
    std::vector<ReplayCommand> commands;
    std::optional<std::string> error;  // "line N: ..." on the first bad line
};

ReplayParseResult parseReplayScript(std::string_view text);
const char* replayOpName(ReplayOp op);

}  // namespace lumi
