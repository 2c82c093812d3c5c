#pragma once
// Main-menu commands of the audio-visual desks: 音像物品借阅 (N180), 音像物品归还 (N181).
namespace circulation::av {

void RegisterCommands();

}  // namespace circulation::av
