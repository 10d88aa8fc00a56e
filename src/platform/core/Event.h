#pragma once
// Multicast events. Listeners are added and removed by receiver and operation; a raise runs over the
// listener list as it stood when the raise began (listeners added or removed meanwhile take effect from
// the next raise). Raising with no listeners does nothing. Class-wide events are static members.
//
// A receiver derived from Object is held weakly: once it is destroyed its listeners are skipped and
// pruned, so a forgotten Remove cannot call into a dead component.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"

namespace bulwark {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    template <class R>
    void Add(R* receiver, void (R::*op)(Args...)) {
        Entry e;
        e.receiver = receiver;
        e.key = KeyOf(op);
        e.fn = [receiver, op](Args... args) { (receiver->*op)(args...); };
        BindLife(e, receiver);
        Insert(std::move(e));
    }
    template <class R>
    void Remove(R* receiver, void (R::*op)(Args...)) {
        RemoveWhere([&](const Entry& e) { return e.receiver == receiver && e.key == KeyOf(op); }, true);
    }
    // A free handler owned by `owner`; `tag` tells two handlers of one owner apart.
    void Add(const void* owner, Handler fn, uintptr_t tag = 0) {
        Entry e;
        e.receiver = owner;
        e.key.fill(0);
        std::memcpy(e.key.data(), &tag, sizeof(tag));
        e.fn = std::move(fn);
        e.freeHandler = true;
        Insert(std::move(e));
    }
    void Remove(const void* owner, uintptr_t tag) {
        Key k{};
        std::memcpy(k.data(), &tag, sizeof(tag));
        RemoveWhere([&](const Entry& e) { return e.freeHandler && e.receiver == owner && e.key == k; }, true);
    }
    // Removes every listener of one receiver.
    void RemoveAll(const void* receiver) {
        RemoveWhere([&](const Entry& e) { return e.receiver == receiver; }, false);
    }
    void Clear() { list_.reset(); }

    void Raise(Args... args) const {
        std::shared_ptr<const std::vector<Entry>> snapshot = list_;
        if (!snapshot) return;
        bool sawDead = false;
        for (const Entry& e : *snapshot) {
            if (e.life && !e.life->alive) {
                sawDead = true;
                continue;
            }
            e.fn(args...);
        }
        if (sawDead) const_cast<Event*>(this)->PruneDead();
    }
    size_t Count() const { return list_ ? list_->size() : 0; }
    bool Empty() const { return Count() == 0; }

private:
    using Key = std::array<unsigned char, 32>;
    struct Entry {
        const void* receiver = nullptr;
        Key key{};
        Handler fn;
        std::shared_ptr<LifeToken> life;
        bool freeHandler = false;
    };

    template <class F>
    static Key KeyOf(F op) {
        static_assert(sizeof(F) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &op, sizeof(F));
        return k;
    }
    template <class R>
    static void BindLife(Entry& e, R* receiver) {
        if constexpr (std::is_base_of_v<Object, R>) e.life = static_cast<Object*>(receiver)->Life();
    }
    void Insert(Entry e) {
        auto next =
            list_ ? std::make_shared<std::vector<Entry>>(*list_) : std::make_shared<std::vector<Entry>>();
        next->push_back(std::move(e));
        list_ = std::move(next);
    }
    template <class P>
    void RemoveWhere(P pred, bool firstOnly) {
        if (!list_) return;
        auto next = std::make_shared<std::vector<Entry>>(*list_);
        // Like a delegate's -=, the last matching subscription goes first.
        for (size_t i = next->size(); i-- > 0;) {
            if (pred((*next)[i])) {
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                if (firstOnly) break;
            }
        }
        if (next->empty())
            list_.reset();
        else
            list_ = std::move(next);
    }
    void PruneDead() {
        RemoveWhere([](const Entry& e) { return e.life && !e.life->alive; }, false);
    }

    std::shared_ptr<const std::vector<Entry>> list_;
};

// A free handler on an event for as long as this guard lives (tests, short-lived listeners).
template <class... Args>
class ScopedListener {
public:
    ScopedListener(Event<Args...>& event, std::function<void(Args...)> fn) : event_(event) {
        event_.Add(this, std::move(fn));
    }
    ~ScopedListener() { event_.Remove(this, 0); }
    ScopedListener(const ScopedListener&) = delete;
    ScopedListener& operator=(const ScopedListener&) = delete;

private:
    Event<Args...>& event_;
};

}  // namespace bulwark
