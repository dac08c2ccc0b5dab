/*
 * Names the three music situations that the music player maps to tracks.
 */
#pragma once
namespace Ruvo::Sounds {

enum class RuvoMusicType { Lobby = 0, MatchRegular = 1, MatchIntense = 2 };

}  // namespace Ruvo::Sounds
