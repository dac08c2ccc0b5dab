/*
 * Opens an SDL audio backend for the client and hands it to the audio system; the object returned
 * stands for that installation, and destroying it takes the backend out again.
 */
#include "app/AudioLaunch.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"

namespace Ruvo::App {

std::unique_ptr<ClientAudio> ClientAudio::Open(bool audioOption, bool hasWindow, bool isServer) {
    if (!Wanted(audioOption, hasWindow, isServer)) return nullptr;
    std::string error;
    auto backend = Engine::Audio::SdlAudioBackend::Open({}, &error);
    if (!backend) {
        Engine::Log::Warning("App: " + error + "; running without sound");
        return nullptr;
    }
    // The name and rate are read before the move below, which leaves `backend` empty.
    Engine::Log::Info("App: sound through the \"" + backend->DriverName() + "\" audio driver at " +
                      std::to_string(backend->SampleRate()) + " Hz");
    Engine::Audio::AudioSystem::SetBackend(std::move(backend));
    return std::unique_ptr<ClientAudio>(new ClientAudio());
}

ClientAudio::~ClientAudio() { Engine::Audio::AudioSystem::SetBackend(nullptr); }

}  // namespace Ruvo::App
