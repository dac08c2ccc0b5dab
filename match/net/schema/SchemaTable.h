#pragma once
// One declaration per schema type. A type's table is an X-list of its properties in
// declaration (wire) order, each entry X(Kind, Name, Encoding):
//
//   #define RUVO_ATTACK_ENDED(X) X(Int, Id, Int(14, 0, 0, 9999)) X(Bool, DidHit, Bool()) ...
//
// From that one list come the property indexes (IdIndex, ...), the engine property
// table (names, kinds, encodings, filters) and the typed accessors (GetId / SetId,
// ...). Encode, decode, size, clamping and the text form then come from the engine's
// codec over the table; no property has code of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/netcode/NetEntity.h"
#include "engine/netcode/PropertyBlock.h"
#include "match/net/schema/Encodings.h"
#include "match/net/schema/SchemaEvent.h"
#include "match/net/schema/StateView.h"

// ---- one entry → index, declaration, name constant
#define RUVO_NET_X_INDEX(Kind, Name, Encoding) Name##Index,
#define RUVO_NET_X_DEF(Kind, Name, Encoding) ::Ruvo::Match::Net::Encodings::Named(#Name, Encoding),
#define RUVO_NET_X_NAME(Kind, Name, Encoding) static constexpr const char* Name = #Name;

// ---- typed accessors per kind; P is how the block is reached ("Block()." or "_state->")
#define RUVO_NET_ACC_Int(P, Name)                                       \
    int32_t Get##Name() const { return P GetInt(Name##Index); }         \
    void Set##Name(int32_t value) { P SetInt(Name##Index, value); }
#define RUVO_NET_ACC_Float(P, Name)                                     \
    float Get##Name() const { return P GetFloat(Name##Index); }         \
    void Set##Name(float value) { P SetFloat(Name##Index, value); }
#define RUVO_NET_ACC_Vector(P, Name)                                                 \
    glm::vec3 Get##Name() const { return P GetVector(Name##Index); }                 \
    void Set##Name(const glm::vec3& value) { P SetVector(Name##Index, value); }
// Euler angles in degrees, stored within 0..360: the packed angles carry no
// negative values, so a heading of −90 is sent as 270 rather than lost to 0.
#define RUVO_NET_ACC_Rotation(P, Name)                                                                   \
    glm::vec3 Get##Name() const { return P GetVector(Name##Index); }                                     \
    void Set##Name(const glm::vec3& euler) {                                                             \
        P SetVector(Name##Index, ::Ruvo::Match::Net::Encodings::NormalisedEuler(euler));                 \
    }
// Getter only: the transform follows the entity's object.
#define RUVO_NET_ACC_Transform(P, Name) \
    ::Engine::Net::TransformValue Get##Name() const { return P GetTransform(Name##Index); }
#define RUVO_NET_ACC_Bool(P, Name)                                      \
    bool Get##Name() const { return P GetBool(Name##Index); }           \
    void Set##Name(bool value) { P SetBool(Name##Index, value); }
#define RUVO_NET_ACC_String(P, Name)                                                 \
    const std::string& Get##Name() const { return P GetString(Name##Index); }        \
    void Set##Name(std::string value) { P SetString(Name##Index, std::move(value)); }
#define RUVO_NET_ACC_Entity(P, Name)                                                            \
    ::Engine::Net::NetEntity* Get##Name() const { return P GetEntity(Name##Index); }            \
    ::Engine::Net::EntityId Get##Name##Id() const { return P GetEntityId(Name##Index); }        \
    void Set##Name(const ::Engine::Net::NetEntity* entity) { P SetEntity(Name##Index, entity); } \
    void Set##Name##Id(::Engine::Net::EntityId id) { P SetEntityId(Name##Index, id); }
#define RUVO_NET_ACC_Token(P, Name)                                                     \
    template <class TokenT = ::Engine::Net::IProtocolToken>                             \
    std::shared_ptr<TokenT> Get##Name() const {                                         \
        return std::dynamic_pointer_cast<TokenT>(P GetToken(Name##Index));              \
    }                                                                                   \
    void Set##Name(::Engine::Net::TokenPtr token) { P SetToken(Name##Index, std::move(token)); }
// Raising counts one occurrence; every copy runs the callbacks of the name once per
// occurrence.
#define RUVO_NET_ACC_Trigger(P, Name)                                                 \
    void Name() { P RaiseTrigger(Name##Index); }                                      \
    uint32_t Name##Count() const { return P TriggerCount(Name##Index); }              \
    CallbackId On##Name(Callback callback) { return AddCallback(#Name, std::move(callback)); }

#define RUVO_NET_X_EVENT_ACC(Kind, Name, Encoding) RUVO_NET_ACC_##Kind(Block()., Name)
#define RUVO_NET_X_STATE_ACC(Kind, Name, Encoding) RUVO_NET_ACC_##Kind(_state->, Name)

// The common head of a type: its properties' indexes and table.
#define RUVO_NET_TABLE(LIST)                                                               \
    enum : size_t { LIST(RUVO_NET_X_INDEX) PropertyCount };                                \
    static ::Engine::Net::PropertyList Properties() {                                      \
        using namespace ::Ruvo::Match::Net::Encodings;                                     \
        return ::Engine::Net::PropertyList{LIST(RUVO_NET_X_DEF)};                          \
    }

// A global event. Rule: Everyone, OnlyServer or OnlyClients (checked at creation).
// EntityFormFlag: the schema also declares an entity form for it (never used here).
#define RUVO_NET_EVENT(ClassName, TypeIdValue, Rule, EntityFormFlag, LIST)                      \
    class ClassName : public ::Ruvo::Match::Net::SchemaEvent<ClassName> {                       \
    public:                                                                                     \
        static constexpr uint16_t Type = TypeIdValue;                                           \
        static constexpr const char* AssetName = #ClassName;                                    \
        static constexpr ::Engine::Net::SenderRule Sender = ::Engine::Net::SenderRule::Rule;    \
        static constexpr bool HasEntityForm = EntityFormFlag;                                   \
        RUVO_NET_TABLE(LIST)                                                                    \
        LIST(RUVO_NET_X_EVENT_ACC)                                                              \
    };

// A replicated state's interface over an entity's state.
#define RUVO_NET_STATE(ClassName, StateName, TypeIdValue, TemplateIdValue, LIST)     \
    class ClassName : public ::Ruvo::Match::Net::StateView {                         \
    public:                                                                          \
        static constexpr uint16_t Type = TypeIdValue;                                \
        static constexpr uint16_t Template = TemplateIdValue;                        \
        static constexpr const char* AssetName = StateName;                          \
        RUVO_NET_TABLE(LIST)                                                         \
        explicit ClassName(::Engine::Net::NetState& state) : StateView(state) {}     \
        LIST(RUVO_NET_X_STATE_ACC)                                                   \
    };

// A name holder of NetworkAssets: the asset's name and one constant per property.
#define RUVO_NET_ASSET(Holder, ClassName, LIST)                                         \
    struct Holder {                                                                     \
        static constexpr const char* Asset = ::Ruvo::Match::Net::ClassName::AssetName;  \
        static std::string ToString() { return Asset; }                                 \
        LIST(RUVO_NET_X_NAME)                                                           \
    };
