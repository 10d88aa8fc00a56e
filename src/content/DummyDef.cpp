/*
 * Fills a DummyDef from the practice dummy's JSON file: LoadDummyDef starts from the struct's
 * defaults and reads the file's root object into it, and ReadFields then checks that the names in
 * one field exist in another.
 */
#include "content/DummyDef.h"

#include "content/EffectDefs.h"
#include "shell/ContentFolder.h"

namespace bulwark {

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, DummyDef& d) {
    r.Only(j, path,
           {"materials", "parts", "bodyPart", "headPart", "colliderSize", "colliderCenter", "yaw", "maxLife",
            "respawnTime"});
    r.Get(j, path, "materials", d.materials);
    r.Get(j, path, "parts", d.parts);
    CheckPartMaterials(r, "parts", d.parts, d.materials);
    r.Get(j, path, "bodyPart", d.bodyPart);
    r.Get(j, path, "headPart", d.headPart);
    // The failure tells the two fields apart by address, not text, so the right one is named even
    // when both hold the same string. With an empty parts list neither name can be found.
    for (const std::string* name : {&d.bodyPart, &d.headPart}) {
        bool found = false;
        for (const PartDef& p : d.parts)
            found = found || p.name == *name;
        if (!found)
            r.Fail(name == &d.bodyPart ? "bodyPart" : "headPart",
                   "expected the name of one of the parts, got \"" + *name + "\"");
    }
    r.Optional(j, path, "colliderSize", d.colliderSize);
    r.Optional(j, path, "colliderCenter", d.colliderCenter);
    r.Optional(j, path, "yaw", d.yaw);
    r.Optional(j, path, "maxLife", d.maxLife);
    r.Optional(j, path, "respawnTime", d.respawnTime);
    if (d.maxLife <= 0) r.Fail("maxLife", "expected a life above 0");
}

DummyDef LoadDummyDef() {
    const std::string file = ContentFolder::File("dummy.json");
    DummyDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

}  // namespace bulwark
