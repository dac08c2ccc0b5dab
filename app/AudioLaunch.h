#pragma once
// The client's sound output: the choice to open an audio device and installing its backend.
// A client with a window plays sound, and so does one given --audio; the dedicated server
// and a client without either keep the silent backend and never start SDL's audio.
#include <memory>

namespace Ruvo::App {

class ClientAudio {
public:
    // Installs the device's backend in the audio system when sound is wanted and a device
    // opens (one that does not is logged as one line and the client runs silent).
    static std::unique_ptr<ClientAudio> Open(bool audioOption, bool hasWindow, bool isServer);
    // Puts the silent backend back and closes the device.
    ~ClientAudio();

    static bool Wanted(bool audioOption, bool hasWindow, bool isServer) {
        return !isServer && (audioOption || hasWindow);
    }

private:
    ClientAudio() = default;
};

}  // namespace Ruvo::App
