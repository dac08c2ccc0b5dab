#pragma once
// Two client processes (ruvo_party_client: the real party classes over the real lobby client)
// on two accounts against the dev backend: "Ann" (a) and "Bo" (b), authenticated once SetUp
// has run. Commands go to a process's standard input; what it prints comes back as JSON lines.
// Each wait is bounded (15 s unless told); a failing case prints both clients' output.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/DevBackend.h"
#include "tests/support/TempDir.h"
#include "tests/support/headless/HeadlessProcess.h"

namespace Ruvo::Testing::PartyClients {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
using Ruvo::Testing::Headless::HeadlessProcess;

struct Player {
    json account;
    std::string name;
    std::unique_ptr<HeadlessProcess> process;
    std::string Id() const { return account["public_id"]; }
};

class PartyClientsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Testing::DevBackend::Options o;
        o.sourceDir = RUVO_SOURCE_DIR;
        o.extraArgs = {"--quiet"};
        backend = std::make_unique<Engine::Testing::DevBackend>(o);
        std::string error;
        ASSERT_TRUE(backend->Start(&error)) << error;
        ASSERT_NO_FATAL_FAILURE(Launch(a, "Ann", "zuko"));
        ASSERT_NO_FATAL_FAILURE(Launch(b, "Bo", "kappa"));
        ASSERT_TRUE(Until([&] { return Find(a, "authenticated") && Find(b, "authenticated"); }, 20));
    }
    void TearDown() override {
        for (Player* p : {&a, &b}) {
            if (!p->process) continue;
            p->process->Send("quit");
            if (!HasFailure()) continue;
            p->process->Poll();
            std::printf("--- %s ---\n%s", p->name.c_str(), p->process->Output().c_str());
        }
        std::fflush(stdout);
    }

    void Launch(Player& p, const std::string& name, const std::string& ruvan) {
        p.name = name;
        p.account = backend->Post("/register");
        backend->Post("/update", {{"id", p.account["id"]}, {"auth", p.account["auth"]}, {"name", name}});
        dirs.push_back(std::make_unique<Engine::Testing::TempDir>());
        const std::string root = RUVO_SOURCE_DIR;
        p.process = std::make_unique<HeadlessProcess>(
            RUVO_PARTY_CLIENT_BINARY,
            std::vector<std::string>{"--backend", backend->HttpUrl(), "--id", p.account["id"], "--public-id",
                                     p.account["public_id"], "--name", name, "--ruvan", ruvan, "--content",
                                     root + "/content", "--data", dirs.back()->Str()},
            p.account["auth"]);
        std::string error;
        ASSERT_TRUE(p.process->Start(&error)) << error;
    }

    // Polls both processes until `done` or the deadline (real seconds).
    bool Until(const std::function<bool()>& done, double seconds = 15) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            a.process->Poll();
            b.process->Poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The first line from `from` on with `key` (and, when given, that value).
    static const json* Find(const Player& p, const std::string& key, const json& value = nullptr, size_t from = 0) {
        const auto& lines = p.process->Lines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].contains(key) && (value.is_null() || lines[i][key] == value)) return &lines[i];
        return nullptr;
    }
    static size_t Count(const Player& p, const std::string& key, const json& value) {
        size_t n = 0;
        for (const auto& line : p.process->Lines())
            if (line.contains(key) && line[key] == value) ++n;
        return n;
    }
    // Waits for the line, and answers it.
    const json* Expect(const Player& p, const std::string& key, const json& value = nullptr, size_t from = 0) {
        const json* found = nullptr;
        const bool seen = Until([&] { return (found = Find(p, key, value, from)) != nullptr; });
        EXPECT_TRUE(seen) << p.name << " never printed " << key << " " << value.dump();
        return found;
    }
    size_t Mark(const Player& p) const { return p.process->Lines().size(); }
    void Command(Player& p, const std::string& line) { ASSERT_TRUE(p.process->Send(line)); }

    std::unique_ptr<Engine::Testing::DevBackend> backend;
    std::vector<std::unique_ptr<Engine::Testing::TempDir>> dirs;
    Player a, b;
};

}  // namespace Ruvo::Testing::PartyClients
