/*
 * Describes the two request bodies with their paths, and a reply that carries a status and an
 * optional reason. Each class names its members again in its field macro, so a member that is
 * added or renamed needs the macro line changed too.
 */
#pragma once
// The two authenticated requests by which an account verifies its owner: the owner's details,
// then the token the owner received. No screen sends them yet.
#include <optional>
#include <string>

#include "backend/http/BaseRequest.h"
#include "backend/http/BaseResponse.h"
#include "backend/lobby/QuindleResponseStatus.h"

namespace Ruvo::Account {

class BeginAccountVerifyRequest : public Harlo::Quindle::Core::BaseAuthenticatedRequest {
public:
    std::string first_name, last_name, email, address;
    // All four arguments are strings, so the compiler can't notice a swap: the order is first
    // name, last name, email, address.
    BeginAccountVerifyRequest(std::string firstName, std::string lastName, std::string emailAddress,
                              std::string postalAddress)
        : first_name(std::move(firstName)),
          last_name(std::move(lastName)),
          email(std::move(emailAddress)),
          address(std::move(postalAddress)) {}
    std::string GetUrl() const override { return "/begin_verify"; }
    QUINDLE_REQUEST_FIELDS(BeginAccountVerifyRequest, BaseAuthenticatedRequest, first_name, last_name, email, address)
};

class CompleteAccountVerificationRequest : public Harlo::Quindle::Core::BaseAuthenticatedRequest {
public:
    std::string token;
    // Explicit, so that a plain string doesn't turn into a request unnoticed.
    explicit CompleteAccountVerificationRequest(std::string verificationToken) : token(std::move(verificationToken)) {}
    std::string GetUrl() const override { return "/complete_verify"; }
    QUINDLE_REQUEST_FIELDS(CompleteAccountVerificationRequest, BaseAuthenticatedRequest, token)
};

class BaseAccountVerificationResponse : public Harlo::Quindle::Core::BaseResponse {
public:
    // Starts as success, so a reply object whose status was never set reads as a success.
    Harlo::Quindle::Lobby::QuindleResponseStatus status = Harlo::Quindle::Lobby::QuindleResponseStatus::STATUS_SUCCESS;
    // Absent when no reason was set, which differs from an empty text.
    std::optional<std::string> reason;
    QUINDLE_RESPONSE_FIELDS(BaseAccountVerificationResponse, BaseResponse, status, reason)
};

}  // namespace Ruvo::Account
