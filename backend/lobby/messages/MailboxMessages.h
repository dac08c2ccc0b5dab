/*
 * Reads a player's mailbox through the lobby and lets a mail's read state be set.
 * QuindleMailboxHelper is the short way in: each call builds a request, sends it and returns the
 * promise of its reply. Page requests and replies are templates on the metadata record, so each
 * kind of mailbox gets its own typed items. When a page arrives, the request's OnResponse works
 * out local receipt times before the promise resolves, so callers find them filled in. New mail
 * comes separately, as an event.
 */
#pragma once
// Mailbox pages ("mailbox_page"), the unread and total counts ("mailbox_status"), marking a mail
// read ("mailbox_set_message_status"), and the new-mail event "mail_mf".
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/lobby/BaseQuindleLobbyEvent.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyRequest.h"
#include "engine/core/Time.h"

namespace Harlo::Quindle::Lobby::Mailbox {

// The numeric values are the wire values of a mail's status field and must not be renumbered.
enum class MailboxMailStatus : int { Unread = 0, Read = 1 };

// T: the mailbox owner's metadata record.
template <class T>
struct MailboxMailData {
    std::optional<std::string> _id;
    MailboxMailStatus status = MailboxMailStatus::Unread;
    // The mail's age when the backend replied. It does not grow afterwards, so use receive_time to
    // show a current age.
    float seconds_ago = 0;
    T metadata{};
    // Not sent by the backend: the local time of receipt minus seconds_ago.
    std::chrono::system_clock::time_point receive_time{};
    // receive_time is left out on purpose, as it is worked out on the client.
    QUINDLE_FIELDS(MailboxMailData, _id, status, seconds_ago, metadata)
};

template <class T>
struct LobbyMailboxPageResponse : BaseQuindleLobbyResponse {
    // Empty when the reply carries no items, which differs from a page with no mail in it.
    std::optional<std::vector<MailboxMailData<T>>> items;
    QUINDLE_FIELDS_DERIVED(LobbyMailboxPageResponse, BaseQuindleLobbyResponse, items)
};

template <class T>
class LobbyMailboxPageRequest
    : public QuindleLobbyRequestOf<LobbyMailboxPageRequest<T>, LobbyMailboxPageResponse<T>> {
public:
    std::string mailbox;
    int32_t page = 0;
    int32_t pagesize = 20;

    // The base is spelled out in full because it depends on T, and its short name is not found
    // inside a template.
    explicit LobbyMailboxPageRequest(std::string mailboxName, int32_t pageIdx = 0, int32_t pageSize = 20)
        : QuindleLobbyRequestOf<LobbyMailboxPageRequest<T>, LobbyMailboxPageResponse<T>>("mailbox_page"),
          mailbox(std::move(mailboxName)), page(pageIdx), pagesize(pageSize) {}

    void OnResponse(LobbyMailboxPageResponse<T>& response) override {
        // Failed replies and replies without items are left untouched.
        if (!response.IsSuccess() || !response.items) return;
        // Read once for the whole page, so the times of its mails differ only by their ages. With
        // 90.5 seconds of age and a page received at 12:00:00, receive_time is 11:58:29.5.
        const auto now = Engine::Time::WallNow();
        for (auto& mail : *response.items)
            mail.receive_time = now - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                          std::chrono::duration<double>(mail.seconds_ago));
    }

    QUINDLE_FIELDS(LobbyMailboxPageRequest, mailbox, page, pagesize)
};

// Both counts start at 0, so check IsSuccess before taking 0 to mean an empty mailbox.
struct LobbyMailboxStatusResponse : BaseQuindleLobbyResponse {
    int32_t unread = 0;
    int32_t total = 0;
    QUINDLE_FIELDS_DERIVED(LobbyMailboxStatusResponse, BaseQuindleLobbyResponse, unread, total)
};

class LobbyMailboxStatusRequest : public QuindleLobbyRequestOf<LobbyMailboxStatusRequest, LobbyMailboxStatusResponse> {
public:
    std::string mailbox;
    explicit LobbyMailboxStatusRequest(std::string box) : QuindleLobbyRequestOf("mailbox_status"), mailbox(std::move(box)) {}
    QUINDLE_FIELDS(LobbyMailboxStatusRequest, mailbox)
};

// set_read carries the wanted state. The plain base reply is enough, since only the outcome comes
// back.
class SetMailStatusRequest : public QuindleLobbyRequestOf<SetMailStatusRequest, BaseQuindleLobbyResponse> {
public:
    std::string mailbox;
    std::string mail_id;
    bool set_read = true;
    SetMailStatusRequest(std::string box, std::string id, bool isRead)
        : QuindleLobbyRequestOf("mailbox_set_message_status"), mailbox(std::move(box)), mail_id(std::move(id)),
          set_read(isRead) {}
    QUINDLE_FIELDS(SetMailStatusRequest, mailbox, mail_id, set_read)
};

class LobbyMailboxMailReceivedEvent : public BaseQuindleLobbyEvent {
public:
    LobbyMailboxMailReceivedEvent() : BaseQuindleLobbyEvent("mail_mf") {}
    std::optional<std::string> mailbox;
    std::optional<std::string> id;
    // Text here, not a typed record as in MailboxMailData: the event is not a template and doesn't
    // know the mailbox's T.
    std::optional<std::string> metadata;
    void Handle() override;
    QUINDLE_FIELDS(LobbyMailboxMailReceivedEvent, mailbox, id, metadata)
};

// Stateless. Requests are made with make_shared because their base uses enable_shared_from_this,
// which works only for an object owned by a shared_ptr.
class QuindleMailboxHelper {
public:
    // T can't be deduced from the arguments, so callers name it, as in GetPage<MyRecord>("inbox").
    template <class T>
    static Engine::Promise<LobbyMailboxPageResponse<T>> GetPage(const std::string& mailbox, int32_t pageIdx = 0,
                                                                int32_t pageSize = 20) {
        return std::make_shared<LobbyMailboxPageRequest<T>>(mailbox, pageIdx, pageSize)->Send();
    }
    static Engine::Promise<LobbyMailboxStatusResponse> GetMailboxStatus(const std::string& mailbox) {
        return std::make_shared<LobbyMailboxStatusRequest>(mailbox)->Send();
    }
    static Engine::Promise<BaseQuindleLobbyResponse> SetMailStatus(const std::string& mailbox,
                                                                   const std::string& mailId, bool isRead) {
        return std::make_shared<SetMailStatusRequest>(mailbox, mailId, isRead)->Send();
    }
};

}  // namespace Harlo::Quindle::Lobby::Mailbox
