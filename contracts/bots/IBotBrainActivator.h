#pragma once
// The bot switch of a player entity: adds or removes the bot brain (the bots implement it).
namespace Ruvo::Match {

class IBotBrainActivator {
public:
    virtual ~IBotBrainActivator() = default;
    virtual bool IsBot() const = 0;
    virtual void SetBotBrain(bool isActive) = 0;
};

}  // namespace Ruvo::Match
