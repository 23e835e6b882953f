// FOR TESTS ONLY: what play's tests can read back from the recorders that
// stand in for the sound output, the end of a game and the pause procedure,
// and the fresh state each play test starts from. Goes together with
// play_fakes.cpp.
#ifndef PLAY_FAKES_H
#define PLAY_FAKES_H

#include <vector>

struct PlayFakeSound
{
	int sample; // index into sk_sample, -1 for another sample
	float gain, pan;
};

struct PlayFakes
{
	std::vector<PlayFakeSound> sounds;
	int end_story_calls;
	int tally_calls;
	int overlay_menu_calls;
};

extern PlayFakes play_fakes;

// Clears the log, puts the recorders in place (the sample player and the end
// of game procedures), gives every sample entry a distinct handle, makes a fresh
// profile table whose GUEST profile has seen every tutorial, and empties the
// messages, particles, scenery rings, music queue and level slots.
void play_fakes_reset(void);
int play_fakes_sound_count(int sample);

struct QVF_GUI;
// A recorder in place of the pause procedure: it counts its calls.
int play_fakes_pause_proc(void *data, int element, QVF_GUI *gui);
// A pause button at (20, 20) in SK_MENU_OVERLAY, as the play screen has, whose
// procedure is that recorder; NULL when it cannot be made. Removing it (or
// adding another) frees it.
QVF_GUI *play_fakes_add_pause_button(void);
void play_fakes_remove_pause_button(void);

#endif
