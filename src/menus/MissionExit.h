#pragma once
// The ways out of a mission the popups share: banking the mission's tallies into the save, restarting
// the mission scene and going back to the menus with the music handed over.

namespace bulwark {

class GameController;

namespace MissionExit {

// Adds the parts tally to the save's parts and the upgrade-point tally to the current suit's points,
// `multiplier` times over, then clears both tallies (so a second call adds nothing). Saves when asked.
void BankTallies(GameController& gc, int multiplier, bool save);
// Writes the live save record; a failed write is logged and play goes on.
void Save(GameController& gc);
// Loads the mission scene again.
void Restart(GameController& gc);
// Fades the music out, loads the menus and starts the menu music.
void BackToMenus(GameController& gc);
// Keeps the save's mission inside the missions the configuration has (after the last one is won).
void KeepMissionInRange(GameController& gc);
// Shows an interstitial advertisement when one can be shown; never waits for it.
void ShowInterstitial(GameController& gc);

}  // namespace MissionExit

}  // namespace bulwark
