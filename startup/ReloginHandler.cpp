/*
 * Fails the waiting steps before asking for the reset, if a callback was given.
 */
#include "startup/ReloginHandler.h"

#include "startup/StartUpClientFlow.h"

void ReloginHandler::OnQuindleReloginRequested() {
    StartUpClientFlow::FailStepsWaitingOnLobby();
    if (_requestReset) _requestReset();
}
