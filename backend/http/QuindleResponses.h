#pragma once
// The client library's HTTP replies.
#include <optional>
#include <string>
#include <vector>

#include "backend/http/BaseResponse.h"
#include "backend/lobby/QuindleResponseStatus.h"

namespace Harlo::Quindle::Responses {

// The game's login also receives 1001 and 1002 here, which have no name.
enum class QuindleLoginStatus : int { SUCCESS = 0, INVALID_GEO_REGION = 104, BAD_REQUEST = 400, BACKEND_ERROR = 500 };

// The name, or the number when the value has none.
std::string QuindleLoginStatusText(QuindleLoginStatus status);

}  // namespace Harlo::Quindle::Responses

namespace Harlo::Quindle::Core {

class LoginResponse : public BaseResponse {
public:
    std::optional<std::string> id;         // the account id
    std::optional<std::string> auth;       // the auth key
    std::optional<std::string> name;       // the display name
    std::optional<std::string> public_id;  // the id other players see
    Responses::QuindleLoginStatus status = Responses::QuindleLoginStatus::SUCCESS;

    QUINDLE_RESPONSE_FIELDS(LoginResponse, BaseResponse, id, auth, name, public_id, status)

protected:
    // "Got quindle login response, status <name>".
    void AfterProcessBody() override;
};

class VerifyEmailResponse : public BaseResponse {
public:
    enum class Status : int { Verified = 0, InvalidToken = 1, AlreadyVerified = 2, Error = 3 };
    Status status = Status::Verified;
    QUINDLE_RESPONSE_FIELDS(VerifyEmailResponse, BaseResponse, status)
};

struct ShopItemData {
    int id = 0;
    std::optional<std::string> name;
    std::optional<std::string> desc;
    int cost = 0;
    int order = 0;
    bool is_available = false;
    std::optional<std::string> image_url;
    QUINDLE_FIELDS(ShopItemData, id, name, desc, cost, order, is_available, image_url)
};

class ShopItemsResponse : public BaseResponse {
public:
    std::vector<ShopItemData> items;
    QUINDLE_RESPONSE_FIELDS(ShopItemsResponse, BaseResponse, items)
};

class ShopPurchaseResponse : public BaseResponse {
public:
    enum class StatusType : int {
        Success = 0,
        ItemNotAvailable = 1,
        CannotAfford = 2,
        AccountCannotPerformPurchases = 3,
        Error = 4
    };
    StatusType status = StatusType::Success;
    std::optional<std::string> desc;
    bool IsSuccess() const { return status == StatusType::Success; }
    QUINDLE_RESPONSE_FIELDS(ShopPurchaseResponse, BaseResponse, status, desc)
};

class BuyGoldPassResponse : public BaseResponse {
public:
    Lobby::QuindleResponseStatus status = Lobby::QuindleResponseStatus::STATUS_SUCCESS;
    QUINDLE_RESPONSE_FIELDS(BuyGoldPassResponse, BaseResponse, status)
};

}  // namespace Harlo::Quindle::Core
