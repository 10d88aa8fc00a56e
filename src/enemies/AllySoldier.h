#pragma once
// What the enemies' target check needs of an allied soldier: the class-wide list of the soldiers in
// play (kept by the soldiers themselves while enabled, so the check needs no scene search). The
// allied soldier (NPCController) derives from it next to Component and joins in OnEnable.

#include <algorithm>
#include <vector>

namespace bulwark {

class Component;

class AllySoldier {
public:
    virtual ~AllySoldier() { Leave(); }
    virtual Component& SoldierComponent() = 0;

    static const std::vector<AllySoldier*>& All() { return list(); }
    // Grows whenever a soldier joins, so a reader can tell new soldiers came without walking the list.
    static int joins() { return joins_; }
    void Join() {
        if (std::find(list().begin(), list().end(), this) != list().end()) return;
        list().push_back(this);
        ++joins_;
    }
    void Leave() { std::erase(list(), this); }

private:
    static inline int joins_ = 0;
    static std::vector<AllySoldier*>& list() {
        static std::vector<AllySoldier*> soldiers;
        return soldiers;
    }
};

}  // namespace bulwark
