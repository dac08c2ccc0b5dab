#pragma once
// One storage array of property values over a declared property table, with typed
// accessors by index. Setters clamp as declared; a subclass hears of every write
// (states track changes, command results note that they were written).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/netcode/PropertyDef.h"
#include "engine/netcode/PropertyValue.h"

namespace Engine::Net {

class NetEntity;

class IEntityLookup {
public:
    virtual ~IEntityLookup() = default;
    // Null when no attached entity has the id.
    virtual NetEntity* FindEntity(EntityId id) const = 0;
};

class PropertyBlock {
public:
    PropertyBlock() = default;
    explicit PropertyBlock(const PropertyList* defs) { Reset(defs); }
    virtual ~PropertyBlock() = default;
    PropertyBlock(const PropertyBlock&) = default;
    PropertyBlock& operator=(const PropertyBlock&) = default;

    // Rebinds to a table and resets every value to its default.
    void Reset(const PropertyList* defs);
    void ResetValues();

    const PropertyList& Defs() const { return *_defs; }
    size_t Count() const { return _values.size(); }
    // -1 when no property has the name (names are case-sensitive).
    int IndexOf(std::string_view name) const;
    const PropertyDef& Def(size_t index) const { return (*_defs)[index]; }

    int32_t GetInt(size_t index) const;
    void SetInt(size_t index, int32_t value);
    float GetFloat(size_t index) const;
    void SetFloat(size_t index, float value);
    glm::vec3 GetVector(size_t index) const;  // vector or rotation
    void SetVector(size_t index, const glm::vec3& value);
    glm::vec3 GetRotation(size_t index) const { return GetVector(index); }
    void SetRotation(size_t index, const glm::vec3& euler) { SetVector(index, euler); }
    TransformValue GetTransform(size_t index) const;
    void SetTransform(size_t index, const TransformValue& value);
    bool GetBool(size_t index) const;
    void SetBool(size_t index, bool value);
    const std::string& GetString(size_t index) const;
    void SetString(size_t index, std::string value);
    EntityId GetEntityId(size_t index) const;
    void SetEntityId(size_t index, EntityId id);
    // The referenced entity, or null when it is none or not (or no longer) present.
    NetEntity* GetEntity(size_t index) const;
    void SetEntity(size_t index, const NetEntity* entity);
    const TokenPtr& GetToken(size_t index) const;
    void SetToken(size_t index, TokenPtr token);
    uint32_t TriggerCount(size_t index) const;
    void RaiseTrigger(size_t index);

    // Raw access for the codec (no clamp, no notification).
    const PropertyValue& Value(size_t index) const { return _values[index]; }
    PropertyValue& RawValue(size_t index) { return _values[index]; }

    void SetEntityLookup(const IEntityLookup* lookup) { _lookup = lookup; }
    const IEntityLookup* EntityLookup() const { return _lookup; }

    // "[Type Name=value Other=value]".
    std::string ToString(std::string_view typeName) const;
    std::string ValueText(size_t index) const;

protected:
    // Called after a setter stored a value; `changed` by the declared change test.
    virtual void OnWritten(size_t /*index*/, bool /*changed*/) {}

private:
    const PropertyDef& Checked(size_t index, PropertyKind kind) const;
    const PropertyDef& Checked(size_t index, PropertyKind kind, PropertyKind alternative) const;
    void Store(size_t index, PropertyValue&& value);

    const PropertyList* _defs = nullptr;
    std::vector<PropertyValue> _values;
    const IEntityLookup* _lookup = nullptr;
};

}  // namespace Engine::Net
