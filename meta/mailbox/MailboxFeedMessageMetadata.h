#pragma once
// The metadata of a "feed" mail, and the feed's mail and page types.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/messages/MailboxMessages.h"

namespace Ruvo::OutOfMatch::Screens::Mailbox {

struct MailboxFeedMessageMetadata {
    std::string header;
    std::string body;
    std::string big_image_url;
    std::vector<std::string> image_urls;
    std::string tournament_id;
    bool is_local_tournament = false;
    std::string message_type;
    int32_t rank = 0;
    std::string claimable_package_id;
    std::string claimable_package_title;
    bool show_on_login = false;
    bool is_claimed = false;
    int32_t stars = 0;
    bool stars_claimed = false;
    std::string ticket_id;
    QUINDLE_FIELDS(MailboxFeedMessageMetadata, header, body, big_image_url, image_urls, tournament_id,
                   is_local_tournament, message_type, rank, claimable_package_id, claimable_package_title,
                   show_on_login, is_claimed, stars, stars_claimed, ticket_id)

    bool IsTournamentMessage() const { return message_type == "tournament_finished_got_prize"; }
    bool HasClaimable() const { return !claimable_package_id.empty(); }
    bool HasPackageToClaim() const { return HasClaimable() && !is_claimed; }
    bool HasStarsToClaim() const { return stars > 0 && !stars_claimed; }
};

using FeedMail = Harlo::Quindle::Lobby::Mailbox::MailboxMailData<MailboxFeedMessageMetadata>;
// The cache, its index, pages and display items share one object per mail.
using FeedMailPtr = std::shared_ptr<FeedMail>;
// One page of the feed, newest first: at most six mails.
using MailboxMessagePage = std::vector<FeedMailPtr>;

inline std::string MailId(const FeedMail& mail) { return mail._id.value_or(""); }

}  // namespace Ruvo::OutOfMatch::Screens::Mailbox
