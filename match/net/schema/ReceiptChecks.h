#pragma once
// What a process accepts from its peers, run by the network layer on every received
// event and command input before game code sees it. The server takes from clients
// only the events clients may send (the fire requests, ready and connected)
// addressed to it, and never relays anything; on both sides every value read is
// brought into its declared range, and a non-finite float refuses the whole message.
#include "engine/netcode/NetEvent.h"
#include "engine/netcode/PropertyBlock.h"

namespace Ruvo::Match::Net::ReceiptChecks {

// True when every float of the block is finite; each value is then clamped to its
// declared range (the packed forms of the wire can hold more than the range).
bool BoundValues(Engine::Net::PropertyBlock& block);
// The receipt check of every event type.
bool CheckEvent(Engine::Net::NetEvent& event);
// The server's check of a received command input.
bool CheckCommandInput(Engine::Net::PropertyBlock& input);
// The movement command's input: the common check, then the move is kept on the
// ground plane and at most unit length (a stick cannot push further than its rim).
bool CheckMovementInput(Engine::Net::PropertyBlock& input);

}  // namespace Ruvo::Match::Net::ReceiptChecks
