#pragma once
// What a mail's display item is filled with: the mail (shared with the cache, so a refill shows
// its current status and claim flags) and what a click on the item does.
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "meta/mailbox/MailboxFeedMessageMetadata.h"

namespace Ruvo::OutOfMatch::Screens::Mailbox {

class MailboxMessageDisplayItem;

// A row of the mailbox list, or the open mail (the detail panel and the lobby pop-ups), whose
// button claims.
enum class MessageDisplayType { ListItem = 0, OpenMessage = 1 };

// "MM/dd/yyyy" of a time point in local time.
inline std::string MailDateText(std::chrono::system_clock::time_point time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%m/%d/%Y", &local);
    return text;
}

struct MessageDisplayParameters {
    using ClickedCallback = std::function<void(const std::string& mailId, MailboxMessageDisplayItem* item)>;

    ClickedCallback OnClickedCallback;
    FeedMailPtr Mail;

    std::string Id() const { return Mail ? MailId(*Mail) : std::string(); }
    const std::string& Header() const { return Mail->metadata.header; }
    std::string Date() const { return MailDateText(Mail->receive_time); }
    const std::string& Body() const { return Mail->metadata.body; }
    const std::string& BigImageUrl() const { return Mail->metadata.big_image_url; }
    const std::vector<std::string>& ImageUrls() const { return Mail->metadata.image_urls; }
    int Stars() const { return Mail->metadata.stars; }
    Harlo::Quindle::Lobby::Mailbox::MailboxMailStatus Status() const { return Mail->status; }
    const std::string& MessageType() const { return Mail->metadata.message_type; }
    bool IsTournamentMessage() const { return Mail->metadata.IsTournamentMessage(); }
    bool HasClaimablePackage() const { return Mail->metadata.HasClaimable(); }
    bool HasPackageToClaim() const { return Mail->metadata.HasPackageToClaim(); }
    bool HasStarsToClaim() const { return Mail->metadata.HasStarsToClaim(); }
    bool HasAnythingToClaim() const { return HasPackageToClaim() || HasStarsToClaim(); }
};

}  // namespace Ruvo::OutOfMatch::Screens::Mailbox
