/*
 * Replaces the lobby client with an object the test controls, so code under test sends its queries
 * here and waits until the test settles them. GQLReply notes the query text and keeps one copy of
 * the promise under it while the caller holds another; Answer, AnswerRows and Fail look that text
 * up, take the entry out and settle it. The constructor installs the double through the static
 * factory before Init, and the destructor removes it again.
 */
#pragma once
// A stand-in for the lobby connection behind the real query carrier: it records every query
// and answers each one when the test says so.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/IQuindleLobbyClient.h"
#include "backend/Quindle.h"
#include "backend/query/GQLModelsHelper.h"

namespace Ruvo::Testing {

class LobbyDouble : public Harlo::Quindle::IQuindleLobbyClient {
public:
    std::vector<std::string> queries;

    LobbyDouble() {
        Harlo::Quindle::Quindle::ResetForNewRuntime();
        Harlo::Quindle::Quindle::LobbyClientFactory = [this](auto&) { return this; };
        Harlo::Quindle::Quindle::Init("http://127.0.0.1:1");
    }
    ~LobbyDouble() override {
        Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return false; };
        // The factory captured this object's address, so it has to be cleared before the object is
        // gone.
        Harlo::Quindle::Quindle::LobbyClientFactory = nullptr;
        Harlo::Quindle::Quindle::ResetForNewRuntime();
    }

    Engine::Promise<void> Connect(bool) override { return Engine::Promise<void>::Resolved(); }
    void Disconnect() override {}
    Engine::Promise<nlohmann::json> GQLReply(const std::string& query) override {
        queries.push_back(query);
        Engine::Promise<nlohmann::json> reply;
        _pending.emplace(query, reply);
        return reply;
    }

    // Answers the oldest open query with that text with the lobby reply {status 0, gql}.
    void Answer(const std::string& query, const nlohmann::json& gql) {
        auto it = _pending.find(query);
        ASSERT_NE(it, _pending.end()) << "no open query " << query;
        auto reply = it->second;
        // The entry goes before the promise is settled, so a callback that sends the same query
        // again during Resolve adds a fresh entry and does not meet this one.
        _pending.erase(it);
        reply.Resolve(nlohmann::json{{"status", 0}, {"reason", ""}, {"gql", gql}});
    }
    void AnswerRows(const std::string& query, const nlohmann::json& rows) {
        Answer(query, {{"items", rows}, {"count", rows.size()}, {"error", nullptr}});
    }
    void Fail(const std::string& query, const std::string& error) {
        auto it = _pending.find(query);
        ASSERT_NE(it, _pending.end()) << "no open query " << query;
        auto reply = it->second;
        _pending.erase(it);
        reply.Reject(error);
    }

private:
    std::multimap<std::string, Engine::Promise<nlohmann::json>> _pending;
};

}  // namespace Ruvo::Testing
