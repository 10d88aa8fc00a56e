#pragma once
// Listener lists of UI widgets (a button's click, a slider's change). Listeners are added and removed
// by receiver and operation, as with every event of the engine, and can all be removed at once.

#include "platform/core/Event.h"

namespace bulwark::ui {

template <class... Args>
class UiEvent {
public:
    template <class R>
    void AddListener(R* receiver, void (R::*op)(Args...)) {
        event_.Add(receiver, op);
    }
    template <class R>
    void RemoveListener(R* receiver, void (R::*op)(Args...)) {
        event_.Remove(receiver, op);
    }
    // A free handler owned by `owner`; `tag` tells two handlers of one owner apart.
    void AddListener(const void* owner, std::function<void(Args...)> fn, uintptr_t tag = 0) {
        event_.Add(owner, std::move(fn), tag);
    }
    void RemoveListener(const void* owner, uintptr_t tag = 0) { event_.Remove(owner, tag); }
    // Every listener of one receiver.
    void RemoveListenersOf(const void* receiver) { event_.RemoveAll(receiver); }
    void RemoveAllListeners() { event_.Clear(); }
    void Invoke(Args... args) const { event_.Raise(args...); }
    size_t listenerCount() const { return event_.Count(); }

private:
    Event<Args...> event_;
};

}  // namespace bulwark::ui
