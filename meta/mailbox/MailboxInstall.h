#pragma once
// The mailbox screen and its row template, and what the account's claims ask of the mailbox:
// the claims of a mail's package and stars (through the claim flow) and the tournament of a
// cached mail. Idempotent; called by the client's composition.
namespace Ruvo::OutOfMatch::Screens::Mailbox {

constexpr const char* MESSAGE_ROW_TEMPLATE = "MailboxMessageDisplayItem";
constexpr const char* STARS_SPRITE = "Stars";

void InstallMailbox();

}  // namespace Ruvo::OutOfMatch::Screens::Mailbox
