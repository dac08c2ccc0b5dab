#pragma once
// The news scene ("News", opened by the lobby menu's news button) and its row template.
// Idempotent; called by the client's composition.
namespace Ruvo::OutOfMatch::Screens::News {

constexpr const char* NEWS_ITEM_TEMPLATE = "NewsItemView";

void InstallNews();

}  // namespace Ruvo::OutOfMatch::Screens::News
