#pragma once
// The game's sound clips, synthesised in code and registered under "Sounds/" + name: the interface
// sounds, the menu music and the weapon and impact effects.

#include <memory>
#include <string>
#include <vector>

namespace bulwark {

class AudioClip;

// Names (without "Sounds/") of every clip RegisterSoundContent registers.
const std::vector<std::string>& SoundContentNames();
// Starts making the clips on a worker, so a window can open meanwhile; RegisterSoundContent starts it
// too. Safe to call more than once.
void StartSoundSynthesis();
// Registers every clip. Safe to call more than once (later calls re-register).
void RegisterSoundContent();
// One clip by name (without "Sounds/"), synthesised afresh; null for an unknown name.
std::shared_ptr<AudioClip> SynthesiseSound(const std::string& name);

}  // namespace bulwark
