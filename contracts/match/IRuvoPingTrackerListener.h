#pragma once
// Told, through the listener registry, when the client's ping rules have dropped the match
// connection (the ping last measured, or the no-connection ping).
class IRuvoPingTrackerListener {
public:
    virtual ~IRuvoPingTrackerListener() = default;
    virtual void OnDisconnectedFromMatch(int ping) = 0;
};
