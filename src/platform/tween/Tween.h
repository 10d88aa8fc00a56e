#pragma once
// The option-table tween library. Each call starts one tween on a scene object from a TweenArgs table
// (keys in TweenArgs.h); tweens advance at the systems' frame step on game time, or on real time with
// "ignoretimescale" (so they run while the time scale is 0).
//
// Timing: after "delay" seconds the tween takes its start values, calls "onstart", then moves along
// the ease curve over "time" seconds (default 1), calling "onupdate" each frame; at the end it sets the
// exact target, calls "oncomplete" and ends (a looping tween never completes). Calls by name go to
// every component of the target object that has the operation (GameObject::SendMessage); a missing
// operation is not an error. A tween whose object is destroyed ends silently.
//
// Starting a tween of the same kind (move, scale, rotate, colour/fade) on an object where one is
// already running replaces the running one. Value tweens never replace each other.

#include <string_view>

#include "platform/tween/TweenArgs.h"

namespace bulwark {

class Tween {
public:
    // Position: "position" or "x"/"y"/"z"; "islocal" for local coordinates. From: starts at the given
    // values and returns to the current ones. By: "amount" or "x"/"y"/"z" added.
    static void MoveTo(GameObject& object, const TweenArgs& args);
    static void MoveFrom(GameObject& object, const TweenArgs& args);
    static void MoveBy(GameObject& object, const TweenArgs& args);
    static void MoveTo(GameObject& object, const Vec3& position, float time);
    // Local scale: "scale" or "x"/"y"/"z".
    static void ScaleTo(GameObject& object, const TweenArgs& args);
    static void ScaleFrom(GameObject& object, const TweenArgs& args);
    static void ScaleBy(GameObject& object, const TweenArgs& args);  // multiplies
    static void ScaleTo(GameObject& object, const Vec3& scale, float time);
    // Euler angles in degrees: "rotation" or "x"/"y"/"z" ("islocal" for local angles). To and From take
    // the shorter way round; By turns by "amount" or "x"/"y"/"z" times 360 degrees.
    static void RotateTo(GameObject& object, const TweenArgs& args);
    static void RotateFrom(GameObject& object, const TweenArgs& args);
    static void RotateBy(GameObject& object, const TweenArgs& args);
    // Alpha ("alpha" or "a"): a canvas group on the object, else its UI graphics and its renderers
    // ("includechildren", default true, takes the graphics and renderers below too).
    static void FadeTo(GameObject& object, const TweenArgs& args);
    static void FadeFrom(GameObject& object, const TweenArgs& args);
    static void FadeTo(GameObject& object, float alpha, float time);
    // Colour ("color" or "r"/"g"/"b"/"a"; unnamed channels stay) of the UI graphics and renderers.
    static void ColorTo(GameObject& object, const TweenArgs& args);
    static void ColorFrom(GameObject& object, const TweenArgs& args);
    static void ColorTo(GameObject& object, const Color& color, float time);
    // "from" to "to" (floats, Vec2, Vec3 or colours): "onupdate" receives the current value each frame
    // (as float, Vec2, Vec3 or Color). The call goes to "onupdatetarget", else "onstarttarget", else
    // `object`.
    static void ValueTo(GameObject& object, const TweenArgs& args);

    // Stopping (no completion call).
    static void Stop(GameObject& object);
    static void Stop(GameObject& object,
                     std::string_view kind);  // "move", "scale", "rotate", "color", "value"
    static void StopByName(std::string_view name);
    static void Stop();  // every tween of the current world
    // Tweens on an object (running or waiting for their delay).
    static int Count(GameObject& object);
    static int Count();
};

}  // namespace bulwark
