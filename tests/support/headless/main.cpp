// ruvo_headless: one headless match client (test support). Joins a match server with the
// slot's secret, plays from a script, prints one JSON line a second and the result.
//
//   RUVO_MATCH_SECRET=<secret> ruvo_headless --host 127.0.0.1 --port 7777
//       [--name N] [--match-type battle_royale] [--script steps.json | --steps "0:move:0,1;2:fire:1,0"]
//       [--max-seconds 600] [--fps 30] [--content DIR] [--link rtt=185,jitter=15,loss=6,seed=1]
//       --tables devbackend/fixtures/tables --tables devbackend/tables
//
// The secret comes from the environment (the variable named by --secret-env, default
// RUVO_MATCH_SECRET), never from the command line, where every local user could read it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/FramePacer.h"
#include "app/StopSignals.h"
#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Runtime.h"
#include "match/net/connection/MatchNetworkService.h"
#include "tests/support/headless/HeadlessClient.h"
#include "tests/support/headless/LinkOption.h"

namespace {

int Usage(const std::string& why) {
    std::fprintf(stderr, "ruvo_headless: %s\n", why.c_str());
    std::fprintf(stderr,
                 "usage: RUVO_MATCH_SECRET=<secret> ruvo_headless --host H --port P [--name N] [--match-type T]\n"
                 "       [--script FILE | --steps TEXT] [--max-seconds S] [--fps N] [--content DIR] [--secret-env VAR]\n"
                 "       [--link rtt=MS,jitter=MS,loss=PERCENT,seed=N] --tables DIR [--tables DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using Ruvo::Testing::Headless::HeadlessScript;
    Ruvo::Testing::Headless::HeadlessOptions options;
    std::string secretVariable = "RUVO_MATCH_SECRET", content;
    int fps = 30;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) return Usage("\"" + a + "\" needs a value");
        const std::string value = args[++i];
        std::string error;
        try {
            if (a == "--host") options.host = value;
            else if (a == "--port") options.port = std::stoi(value);
            else if (a == "--name") options.name = value;
            else if (a == "--match-type") options.matchType = value;
            else if (a == "--max-seconds") options.maxSeconds = std::stod(value);
            else if (a == "--fps") fps = std::stoi(value);
            else if (a == "--content") content = value;
            else if (a == "--tables") options.tableFolders.push_back(value);
            else if (a == "--secret-env") secretVariable = value;
            else if (a == "--link") {
                // Every layer the client makes goes through the engine's link simulator.
                auto link = Ruvo::Testing::Headless::ParseLinkOption(value, &error);
                if (!link) return Usage("--link: " + error);
                Ruvo::Match::Networking::MatchNetworkService::LayerSettings.simulation = *link;
            }
            else if (a == "--steps") {
                options.script = HeadlessScript::FromText(value, &error);
                if (!options.script) return Usage("--steps: " + error);
            } else if (a == "--script") {
                std::ifstream in(value);
                std::stringstream text;
                text << in.rdbuf();
                if (!in) return Usage("--script: cannot read " + value);
                options.script = HeadlessScript::FromJson(text.str(), &error);
                if (!options.script) return Usage("--script: " + error);
            } else {
                return Usage("unknown option \"" + a + "\"");
            }
        } catch (const std::exception&) {
            return Usage("\"" + a + "\" takes a number");
        }
    }
    if (options.port <= 0 || options.port > 65535) return Usage("--port is needed");
    const char* secret = std::getenv(secretVariable.c_str());
    if (!secret || !*secret) return Usage("no secret in " + secretVariable);
    options.secret = secret;
    if (fps <= 0) return Usage("--fps must be above 0");
    if (options.tableFolders.empty()) return Usage("--tables is needed (the dev backend's table folders, in search order)");

    Ruvo::App::InstallStopSignals();
    Engine::Runtime runtime;
    if (!content.empty()) Engine::Resources::SetRoot(content);
    Engine::Application::SetTargetFrameRate(fps);
    Ruvo::Testing::Headless::HeadlessClient client(std::move(options));
    if (!client.Start()) return 1;
    Ruvo::App::FramePacer pacer(fps);
    while (!client.Finished() && !Engine::FrameLoop::QuitRequested() && !Ruvo::App::StopSignalled()) {
        runtime.Frame();
        client.AfterFrame();
        pacer.WaitForNextFrame();
    }
    return client.ExitCode();
}
