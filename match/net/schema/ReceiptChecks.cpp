/*
 * Decides whether received events and command inputs are accepted, and brings accepted values into
 * range. CheckEvent() and CheckMovementInput() both rely on BoundValues(), which refuses
 * non-finite numbers and then clamps the block in place. A false result means refusal.
 */
#include "match/net/schema/ReceiptChecks.h"

#include <cmath>

#include "engine/netcode/PropertyCodec.h"
#include "match/net/schema/PlayerMovementCommand.h"

namespace Ruvo::Match::Net::ReceiptChecks {

using Engine::Net::PropertyKind;

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool BoundValues(Engine::Net::PropertyBlock& block) {
    for (size_t i = 0; i < block.Count(); ++i) {
        const Engine::Net::PropertyValue& value = block.Value(i);
        switch (block.Def(i).kind) {
            case PropertyKind::Float:
                if (!std::isfinite(value.f)) return false;
                break;
            case PropertyKind::Vector:
            case PropertyKind::Rotation:
                if (!Finite(value.v)) return false;
                break;
            case PropertyKind::Transform:
                if (!Finite(value.v) || !Finite(value.r)) return false;
                break;
            default: break;
        }
    }
    // Clamping waits until the whole block has passed, so a refused block is left unchanged.
    for (size_t i = 0; i < block.Count(); ++i) Engine::Net::PropertyCodec::Clamp(block.Def(i), block.RawValue(i));
    return true;
}

// An event with a sending client passes only under the OnlyClients rule, so one declared for
// Everyone, such as MatchEndedEvent, is refused from a client too.
bool CheckEvent(Engine::Net::NetEvent& event) {
    // On the server a received event always has its sending client.
    if (event.RaisedBy() != nullptr && event.Schema().senderRule != Engine::Net::SenderRule::OnlyClients) return false;
    return BoundValues(event);
}

bool CheckCommandInput(Engine::Net::PropertyBlock& input) { return BoundValues(input); }

bool CheckMovementInput(Engine::Net::PropertyBlock& input) {
    if (!CheckCommandInput(input)) return false;
    PlayerMovementCommandInput view(input);
    glm::vec3 move = view.GetMove();
    move.y = 0.0f;
    // Squared in double: the square of a finite float can overflow a float.
    const double lengthSquared = double(move.x) * move.x + double(move.z) * move.z;
    // Only longer moves are scaled: (3, 4) has squared length 25 and becomes (0.6, 0.8), while
    // (0.3, 0.4) keeps its length.
    if (lengthSquared > 1.0) {
        const double scale = 1.0 / std::sqrt(lengthSquared);
        move.x = static_cast<float>(move.x * scale);
        move.z = static_cast<float>(move.z * scale);
    }
    // The view writes through to the block, so later readers get the flattened, limited move.
    view.SetMove(move);
    return true;
}

}  // namespace Ruvo::Match::Net::ReceiptChecks
