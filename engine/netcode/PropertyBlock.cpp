/*
 * Keeps one PropertyValue for each entry of a bound PropertyList and guards typed access to the
 * values by index. Getters pass index and kind through Checked and then read the member serving
 * that kind; setters make the same check, build a fresh PropertyValue and hand it to Store, which
 * clamps, compares, saves and notifies. Reset must bind a table before a value can be stored. The
 * table is held by pointer, so it has to outlive the block and keep its size while bound.
 */
#include "engine/netcode/PropertyBlock.h"

#include <sstream>
#include <stdexcept>

#include "engine/netcode/NetEntity.h"
#include "engine/netcode/PropertyCodec.h"

namespace Engine::Net {

void PropertyBlock::Reset(const PropertyList* defs) {
    static const PropertyList empty;
    // A null table becomes a shared empty one, so Defs() has something to refer to after Reset.
    _defs = defs != nullptr ? defs : &empty;
    ResetValues();
}

void PropertyBlock::ResetValues() {
    // A default-constructed block has no table yet and gets zero values. The array is sized to the
    // table here, which lets the other methods use _values.size() as the bound for both. OnWritten
    // is not called for a reset.
    _values.assign(_defs != nullptr ? _defs->size() : 0, PropertyValue{});
}

// Linear search where the first match wins, so a duplicate name hides the later entry. A -1 passed
// on as an index turns into the largest size_t, which Checked rejects.
int PropertyBlock::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < _values.size(); ++i)
        if ((*_defs)[i].name == name) return static_cast<int>(i);
    return -1;
}

const PropertyDef& PropertyBlock::Checked(size_t index, PropertyKind kind) const { return Checked(index, kind, kind); }

const PropertyDef& PropertyBlock::Checked(size_t index, PropertyKind kind, PropertyKind alternative) const {
    // Tested before _defs is dereferenced: a block without a table has no values, so it throws
    // here instead of following a null pointer.
    if (index >= _values.size()) throw std::out_of_range("Netcode: property index out of range");
    const PropertyDef& def = (*_defs)[index];
    // The alternative lets one accessor serve two kinds that share storage; the message names only
    // the first.
    if (def.kind != kind && def.kind != alternative)
        throw std::logic_error("Netcode: property " + def.name + " is a " + PropertyKindName(def.kind) + ", not a " +
                               PropertyKindName(kind));
    return def;
}

void PropertyBlock::Store(size_t index, PropertyValue&& value) {
    const PropertyDef& def = (*_defs)[index];
    PropertyCodec::Clamp(def, value);
    // The comparison needs the old value, so it comes before the move, and it sees the clamped
    // one: writing 150 to a 0..100 integer that already holds 100 is no change.
    bool changed = PropertyCodec::Differs(def, _values[index], value);
    _values[index] = std::move(value);
    // Called even when nothing changed, and after the assignment, so an override reads the new
    // value.
    OnWritten(index, changed);
}

int32_t PropertyBlock::GetInt(size_t index) const {
    Checked(index, PropertyKind::Integer);
    return _values[index].i;
}
void PropertyBlock::SetInt(size_t index, int32_t value) {
    Checked(index, PropertyKind::Integer);
    PropertyValue v;
    v.i = value;
    Store(index, std::move(v));
}

float PropertyBlock::GetFloat(size_t index) const {
    Checked(index, PropertyKind::Float);
    return _values[index].f;
}
void PropertyBlock::SetFloat(size_t index, float value) {
    Checked(index, PropertyKind::Float);
    PropertyValue v;
    v.f = value;
    Store(index, std::move(v));
}

glm::vec3 PropertyBlock::GetVector(size_t index) const {
    // Rotations keep their Euler angles in the same member as vectors, and GetRotation forwards
    // here. A transform is refused.
    Checked(index, PropertyKind::Vector, PropertyKind::Rotation);
    return _values[index].v;
}
void PropertyBlock::SetVector(size_t index, const glm::vec3& value) {
    Checked(index, PropertyKind::Vector, PropertyKind::Rotation);
    PropertyValue v;
    v.v = value;
    Store(index, std::move(v));
}

TransformValue PropertyBlock::GetTransform(size_t index) const {
    Checked(index, PropertyKind::Transform);
    return TransformValue{_values[index].v, _values[index].r};
}
void PropertyBlock::SetTransform(size_t index, const TransformValue& value) {
    Checked(index, PropertyKind::Transform);
    PropertyValue v;
    v.v = value.position;
    v.r = value.euler;
    Store(index, std::move(v));
}

bool PropertyBlock::GetBool(size_t index) const {
    Checked(index, PropertyKind::Boolean);
    return _values[index].i != 0;
}
void PropertyBlock::SetBool(size_t index, bool value) {
    Checked(index, PropertyKind::Boolean);
    PropertyValue v;
    v.i = value ? 1 : 0;
    Store(index, std::move(v));
}

// The reference points into the stored value, so the next write to this property or a reset ends
// its use.
const std::string& PropertyBlock::GetString(size_t index) const {
    Checked(index, PropertyKind::String);
    return _values[index].s;
}
void PropertyBlock::SetString(size_t index, std::string value) {
    Checked(index, PropertyKind::String);
    PropertyValue v;
    v.s = std::move(value);
    Store(index, std::move(v));
}

EntityId PropertyBlock::GetEntityId(size_t index) const {
    Checked(index, PropertyKind::Entity);
    return _values[index].entity;
}
void PropertyBlock::SetEntityId(size_t index, EntityId id) {
    Checked(index, PropertyKind::Entity);
    PropertyValue v;
    v.entity = id;
    Store(index, std::move(v));
}
void PropertyBlock::SetEntity(size_t index, const NetEntity* entity) {
    // Just the id is kept, with 0 for none, so the block does not extend the entity's lifetime.
    SetEntityId(index, entity != nullptr ? entity->Id() : 0);
}
NetEntity* PropertyBlock::GetEntity(size_t index) const {
    EntityId id = GetEntityId(index);
    // Resolved anew on each call; without a lookup set, even a nonzero id gives null.
    return id != 0 && _lookup != nullptr ? _lookup->FindEntity(id) : nullptr;
}

const TokenPtr& PropertyBlock::GetToken(size_t index) const {
    Checked(index, PropertyKind::Token);
    return _values[index].token;
}
void PropertyBlock::SetToken(size_t index, TokenPtr token) {
    Checked(index, PropertyKind::Token);
    PropertyValue v;
    v.token = std::move(token);
    Store(index, std::move(v));
}

uint32_t PropertyBlock::TriggerCount(size_t index) const {
    Checked(index, PropertyKind::Trigger);
    return static_cast<uint32_t>(_values[index].i);
}
void PropertyBlock::RaiseTrigger(size_t index) {
    Checked(index, PropertyKind::Trigger);
    PropertyValue v;
    // Incremented as unsigned, because signed overflow would be undefined. The new count always
    // differs from the old one, so Store reports each raise as a change.
    v.i = static_cast<int32_t>(static_cast<uint32_t>(_values[index].i) + 1u);
    Store(index, std::move(v));
}

static void AppendVec(std::ostringstream& out, const glm::vec3& v) {
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

// Meant for reading: the stream's default precision of six digits shows 1234.567 as 1234.57. The
// index is not checked here.
std::string PropertyBlock::ValueText(size_t index) const {
    const PropertyValue& v = _values[index];
    std::ostringstream out;
    switch ((*_defs)[index].kind) {
        case PropertyKind::Integer:
        case PropertyKind::Trigger: out << v.i; break;
        case PropertyKind::Float: out << v.f; break;
        case PropertyKind::Vector:
        case PropertyKind::Rotation: AppendVec(out, v.v); break;
        case PropertyKind::Transform:
            AppendVec(out, v.v);
            out << ' ';
            AppendVec(out, v.r);
            break;
        case PropertyKind::Boolean: out << (v.i != 0 ? "True" : "False"); break;
        case PropertyKind::String: out << v.s; break;
        case PropertyKind::Entity: out << "[Entity " << v.entity << ']'; break;
        case PropertyKind::Token: out << (v.token ? "[Token]" : "null"); break;
    }
    return out.str();
}

// A Move block with an integer speed of 3 and a boolean jump gives "[Move speed=3 jump=True]"; a
// block with no values gives just "[Move]".
std::string PropertyBlock::ToString(std::string_view typeName) const {
    std::string text = "[" + std::string(typeName);
    for (size_t i = 0; i < _values.size(); ++i) text += " " + (*_defs)[i].name + "=" + ValueText(i);
    return text + "]";
}

}  // namespace Engine::Net
