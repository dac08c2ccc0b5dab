/*
 * Joins the two steps of connecting: the manager parses the address, and its parsed path names the
 * socket's namespace.
 */
#include "engine/socketio/SocketIO.h"

namespace Engine::SocketIO {

std::shared_ptr<Socket> Connect(const std::string& url, ManagerOptions managerOptions, SocketOptions socketOptions) {
    auto manager = Manager::Create(url, std::move(managerOptions));
    return manager->GetSocket(manager->Server().path, std::move(socketOptions));
}

}  // namespace Engine::SocketIO
