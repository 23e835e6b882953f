// STAND-INS FOR TESTS ONLY: what play's tests can read back from the stand-ins
// of the modules that play calls and that are not merged yet (see
// src/play_pending.h). Goes together with play_fakes.cpp.
#ifndef PLAY_FAKES_H
#define PLAY_FAKES_H

#include <string>
#include <vector>

struct PlayFakeSound
{
	int sample;  // index into sk_sample, -1 for another sample
	float gain, pan;
};

struct PlayFakeLevelLoad
{
	int number, how;
	bool start_music, low_res;
};

struct PlayFakes
{
	std::vector<PlayFakeSound> sounds;
	std::vector<int> awards_tested;
	std::vector<PlayFakeLevelLoad> levels_loaded;
	std::vector<std::string> banners;
	int end_story_calls;
	int tally_calls;
	int overlay_menu_calls;
	int title_menu_calls;
	int process_bg_calls;
	int render_calls;
	int saved_profiles;
	std::string saved_path;
	int selected_menu;
	int levels_freed;
	bool expand_fails;       // the next sk_expand_profile fails
	int level_source_count;  // strips a loaded level offers
};

extern PlayFakes play_fakes;

// Clears the log, gives every sample entry a distinct handle, makes a fresh
// profile table with one GUEST profile that has seen every tutorial, and
// empties messages, particles, scenery and the level slots.
void play_fakes_reset(void);
int play_fakes_sound_count(int sample);
bool play_fakes_award_tested(int award);

#endif
