/*
 * Reads tutorial.json into a TutorialDef, from the step panels and arrows to the trigger spheres
 * and the soldier. LoadTutorialDef passes the document's root to the TutorialDef overload, which
 * reaches the others through its steps, spheres and soldier. Only the steps are required at the
 * top level; the rest falls back to the member initialisers. Range checks follow the reads, so
 * they see the value that will be used, whether stated or default.
 */
#include "content/TutorialDefs.h"

#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

void ReadFields(const DataReader& r, const Json& j, const std::string& path, TutorialStepDef& d) {
    r.Only(j, path, {"text", "button"});
    r.Get(j, path, "text", d.text);
    if (auto it = j.find("button"); it != j.end()) {
        static const char* const kinds[] = {"none", "next", "close"};
        // Choice gives the index of the matching entry, which then selects from `kinds`: "close"
        // is index 2 in both lists. The two must keep the same entries in the same order, or a
        // step would get another button. Without the key the button stays "none".
        d.button = kinds[r.Choice(*it, DataReader::Join(path, "button"), {"none", "next", "close"})];
    }
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, TutorialSphereDef& d) {
    r.Only(j, path, {"tag", "position", "radius"});
    if (auto it = j.find("tag"); it != j.end()) {
        static const char* const tags[] = {"TutorialSphere", "TutorialSphere1"};
        // The same pairing of lists as for the step's button: "TutorialSphere1" is index 1 in
        // both. Without the key the first tag stays, as the struct's default.
        d.tag = tags[r.Choice(*it, DataReader::Join(path, "tag"), {"TutorialSphere", "TutorialSphere1"})];
    }
    // The position has no usable default, so it must be stated; the radius may be left at 3.
    r.Get(j, path, "position", d.position);
    r.Optional(j, path, "radius", d.radius);
    r.Range(DataReader::Join(path, "radius"), d.radius, 0.1f, 100);
}

// Every key is optional, so an empty object gives a soldier at the origin with no parts and a
// popup time of 15 seconds.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, TutorialSoldierDef& d) {
    r.Only(j, path, {"position", "yaw", "parts", "speech", "speechText", "speechOffset", "popupSeconds"});
    r.Optional(j, path, "position", d.position);
    r.Optional(j, path, "yaw", d.yaw);
    r.Optional(j, path, "parts", d.parts);
    r.Optional(j, path, "speech", d.speech);
    r.Optional(j, path, "speechText", d.speechText);
    r.Optional(j, path, "speechOffset", d.speechOffset);
    r.Optional(j, path, "popupSeconds", d.popupSeconds);
    r.Range(DataReader::Join(path, "popupSeconds"), d.popupSeconds, 0.1f, 600);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, TutorialDef& d) {
    r.Only(j, path,
           {"panel", "text", "next", "close", "steps", "coverArrow", "flyArrow", "arrow", "coverArrowAngle",
            "flyArrowAngle", "arrowAngle", "pulseFrom", "pulseTo", "pulseSeconds", "materials", "spheres",
            "soldier"});
    r.Optional(j, path, "panel", d.panel);
    r.Optional(j, path, "text", d.text);
    r.Optional(j, path, "next", d.next);
    r.Optional(j, path, "close", d.close);
    r.Get(j, path, "steps", d.steps);
    // Requiring the key alone would let an empty list through, and the tutorial begins at step 0.
    if (d.steps.empty()) r.Fail(DataReader::Join(path, "steps"), "expected at least one step");
    r.Optional(j, path, "coverArrow", d.coverArrow);
    r.Optional(j, path, "flyArrow", d.flyArrow);
    r.Optional(j, path, "arrow", d.arrow);
    r.Optional(j, path, "coverArrowAngle", d.coverArrowAngle);
    r.Optional(j, path, "flyArrowAngle", d.flyArrowAngle);
    r.Optional(j, path, "arrowAngle", d.arrowAngle);
    r.Optional(j, path, "pulseFrom", d.pulseFrom);
    r.Optional(j, path, "pulseTo", d.pulseTo);
    r.Optional(j, path, "pulseSeconds", d.pulseSeconds);
    // The lower bound keeps the pulse's duration above zero.
    r.Range(DataReader::Join(path, "pulseSeconds"), d.pulseSeconds, 0.05f, 10);
    r.Optional(j, path, "materials", d.materials);
    r.Optional(j, path, "spheres", d.spheres);
    r.Optional(j, path, "soldier", d.soldier);
}

TutorialDef LoadTutorialDef() {
    const std::string file = ContentFolder::File("tutorial.json");
    TutorialDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

}  // namespace bulwark
