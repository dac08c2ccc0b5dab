/*
 * Describes each backend call as an object holding its body fields and its path. Requests derived
 * from BaseAuthenticatedRequest get `id` and `auth` from QuindleAuthenticatedEndpoint just before
 * sending, so callers set only the fields declared here. The client joins base URL and path
 * without a separator, which is why each path starts with a slash.
 */
#pragma once
// The client library's HTTP requests (paths below the backend base URL).
#include <optional>
#include <string>

#include "backend/http/BaseRequest.h"

namespace Harlo::Quindle::Core {

// Not an authenticated request, since it is sent before a session exists; the login endpoint sets
// `id` itself.
class LoginRequest : public BaseRequest {
public:
    std::optional<std::string> id;  // the account id
    std::string GetUrl() const override { return "/login"; }
    QUINDLE_REQUEST_FIELDS(LoginRequest, BaseRequest, id)
};

class RegisterRequest : public BaseRequest {
public:
    std::string device = "android";
    std::string GetUrl() const override { return "/register"; }
    QUINDLE_REQUEST_FIELDS(RegisterRequest, BaseRequest, device)
};

// Deriving from RegisterRequest carries `device` along with d_id; only the path and the extra
// field differ.
class DeviceIdLoginRequest : public RegisterRequest {
public:
    // The device's unique identifier, read at construction.
    DeviceIdLoginRequest();
    std::optional<std::string> d_id;
    std::string GetUrl() const override { return "/dlogin"; }
    QUINDLE_REQUEST_FIELDS(DeviceIdLoginRequest, RegisterRequest, d_id)
};

class SetTutorialRequest : public BaseAuthenticatedRequest {
public:
    // Starts as true, so a request sent as constructed marks the tutorial as seen.
    bool saw_tutorial = true;
    std::string GetUrl() const override { return "/update"; }
    QUINDLE_REQUEST_FIELDS(SetTutorialRequest, BaseAuthenticatedRequest, saw_tutorial)
};

// Shares "/update" with the tutorial and personal data requests; the body fields tell them apart.
class UpdateNameRequest : public BaseAuthenticatedRequest {
public:
    std::optional<std::string> name;
    std::string GetUrl() const override { return "/update"; }
    QUINDLE_REQUEST_FIELDS(UpdateNameRequest, BaseAuthenticatedRequest, name)
};

class UpdateDataRequest : public BaseAuthenticatedRequest {
public:
    std::optional<std::string> first_name, last_name, email, address;
    std::string GetUrl() const override { return "/update"; }
    QUINDLE_REQUEST_FIELDS(UpdateDataRequest, BaseAuthenticatedRequest, first_name, last_name, email, address)
};

class VerifyEmailRequest : public BaseAuthenticatedRequest {
public:
    int token = 0;
    std::string GetUrl() const override { return "/verify_email"; }
    QUINDLE_REQUEST_FIELDS(VerifyEmailRequest, BaseAuthenticatedRequest, token)
};

// Adds no fields of its own, so the session's credentials are all it needs.
class ShopItemsRequest : public BaseAuthenticatedRequest {
public:
    std::string GetUrl() const override { return "/get_shop"; }
    QUINDLE_REQUEST_NO_FIELDS(ShopItemsRequest, BaseAuthenticatedRequest)
};

class ShopPurchaseRequest : public BaseAuthenticatedRequest {
public:
    int item_id = 0;
    std::string GetUrl() const override { return "/purchase"; }
    QUINDLE_REQUEST_FIELDS(ShopPurchaseRequest, BaseAuthenticatedRequest, item_id)
};

// This path carries its own "/api" part, so the base URL must not end in one.
class BuyGoldPassRequest : public BaseAuthenticatedRequest {
public:
    std::string GetUrl() const override { return "/api/purchase_goldpass_with_gems"; }
    QUINDLE_REQUEST_NO_FIELDS(BuyGoldPassRequest, BaseAuthenticatedRequest)
};

}  // namespace Harlo::Quindle::Core
