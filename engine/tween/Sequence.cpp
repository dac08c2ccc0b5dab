/*
 * Builds a timeline of tweens and callbacks by adding items to a sequence core that has not
 * started yet. Methods that add or shift content go through Open, and those that take a tween then
 * call Adopt to claim it and Place to record its position. The core's duration is the append
 * position, and lastInsertStart is where Join places its tween.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

Sequence Sequence::Create() {
    auto& core = Register(std::make_unique<Detail::SequenceCore>());
    core.isSequence = true;
    return Sequence(core.slot, core.id);
}

// Checks isSequence before the cast, since the handle resolves to the base core type. Null means
// the caller must leave everything unchanged.
Detail::SequenceCore* Sequence::Open(const char* operation) const {
    Detail::TweenCore* c = Core();
    if (!c || c->dead || !c->isSequence) {
        Log::Warning(std::string("Tween: Sequence.") + operation + ": the sequence is not active; nothing was added");
        return nullptr;
    }
    if (c->started) {
        Log::Warning(std::string("Tween: Sequence.") + operation + ": the sequence has already started; nothing was added");
        return nullptr;
    }
    return static_cast<Detail::SequenceCore*>(c);
}

// Makes every check before it sets the parent, so a refused tween stays as it was. The walk up
// from seq also catches a sequence being put into one of its own descendants.
Detail::TweenCore* Sequence::Adopt(Detail::SequenceCore& seq, const Tween& tween, const char* operation) const {
    Detail::TweenCore* child = tween.Core();
    const char* problem = nullptr;
    if (!child || child->dead)
        problem = "the tween is not active";
    else if (child->parent)
        problem = "the tween is already in a sequence";
    else if (child->started)
        problem = "the tween has already started";
    else
        for (const Detail::TweenCore* p = &seq; p; p = p->parent)
            if (p == child) problem = "a sequence cannot contain itself";
    if (problem) {
        Log::Warning(std::string("Tween: Sequence.") + operation + ": " + problem + "; nothing was added");
        return nullptr;
    }
    child->parent = &seq;
    TweenManager::Instance().NoteNested();
    return child;
}

namespace {
// Adds the child's delay to its start and never shortens the sequence. With duration 2, at = 1,
// delay 0.5 and total 3, the item starts at 1.5 and the duration becomes 4.5.
void Place(Detail::SequenceCore& seq, Detail::TweenCore& child, double at) {
    Detail::SequenceCore::Item item;
    item.start = at + child.delay;
    item.length = child.Total();
    item.tween = &child;
    seq.items.push_back(std::move(item));
    seq.duration = static_cast<float>(std::max<double>(seq.duration, at + child.delay + child.Total()));
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    if (auto* seq = Open("Append"))
        if (auto* child = Adopt(*seq, tween, "Append")) {
            // Read before Place, which moves the end of the sequence.
            const double at = seq->duration;
            seq->lastInsertStart = at;
            Place(*seq, *child, at);
        }
    return *this;
}

// Leaves lastInsertStart alone, so several joined tweens share one start. Intervals appended and
// callbacks added in between do not change it either.
Sequence& Sequence::Join(const Tween& tween) {
    if (auto* seq = Open("Join"))
        if (auto* child = Adopt(*seq, tween, "Join")) Place(*seq, *child, seq->lastInsertStart);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (auto* seq = Open("Insert"))
        if (auto* child = Adopt(*seq, tween, "Insert")) {
            const double at = std::max(0.0f, atSeconds);
            seq->lastInsertStart = at;
            Place(*seq, *child, at);
        }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* seq = Open("AppendInterval")) seq->duration += std::max(0.0f, seconds);
    return *this;
}

// lastInsertStart moves along with the items, so a later Join still lines up with the same tween.
// Negative intervals count as 0.
Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* seq = Open("PrependInterval")) {
        const double d = std::max(0.0f, seconds);
        for (auto& item : seq->items) item.start += d;
        seq->lastInsertStart += d;
        seq->duration += static_cast<float>(d);
    }
    return *this;
}

// Takes no time: the duration stays the same, so a tween appended next is placed at the same
// moment.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto* seq = Open("AppendCallback")) {
        Detail::SequenceCore::Item item;
        item.start = seq->duration;
        item.callback = std::move(callback);
        seq->items.push_back(std::move(item));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (auto* seq = Open("InsertCallback")) {
        Detail::SequenceCore::Item item;
        item.start = std::max(0.0f, atSeconds);
        item.callback = std::move(callback);
        seq->items.push_back(std::move(item));
        seq->duration = std::max(seq->duration, static_cast<float>(item.start));
    }
    return *this;
}

}  // namespace Engine
