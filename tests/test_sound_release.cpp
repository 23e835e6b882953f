// The end of a run with sound on the null device: the framework lets go of
// the sound within its bound however the platform's voice stop goes, and the
// process ends with its status, after qvf_finish or after a failed start-up.
// Each run is a child process of its own, since the end of a process is what
// is tested.
#include "qvf/gfx_mode.h"
#include "qvf/globals.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "qvf/sound.h"
#include "support/audio.h"
#include "support/files.h"
#include "support/program.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

// Stands in for the platform's condition wait. When asked, a wait of the
// audio add-on is held back before it begins, as a busy machine can hold a
// thread back between checking its condition and waiting on it: the mixing
// thread's signal then comes before the wait, which misses it.
static bool hold_audio_waits = false;

extern "C" void al_wait_cond(ALLEGRO_COND *cond, ALLEGRO_MUTEX *mutex)
{
	typedef void (*WAIT)(ALLEGRO_COND *, ALLEGRO_MUTEX *);
	static WAIT platform_wait = (WAIT)dlsym(RTLD_NEXT, "al_wait_cond");
	Dl_info caller;
	if(hold_audio_waits && dladdr(__builtin_return_address(0), &caller) && caller.dli_fname
		&& strstr(caller.dli_fname, "allegro_audio"))
		usleep(50000);
	platform_wait(cond, mutex);
}

namespace
{

// How long one run may take from its fork to its end, start-up included:
// a run that waits for ever is cut off here.
const double RUN_BOUND = 60.0;

enum END
{
	FINISHED,     // qvf_finish, then main returns 0
	FAILED_START, // start-up failed after sound came up: main returns -1
};

std::string song, sound;

// One run: start-up with sound and no display, a song and a sound playing,
// then the end asked for. Returns what main would.
int run(END end, bool missed_wake_up)
{
	if(!qvf_initialize("Skimtile", 640, 480, 60, NULL, NULL, QVF_FLAG_SOUND | QVF_FLAG_NO_DISPLAY, NULL))
		return 3;
	if(!(qvf_flags & QVF_FLAG_SOUND))
		return 4;
	ALLEGRO_SAMPLE *sample = al_load_sample(sound.c_str());
	if(!sample || !qvf_play_sample(sample, 1.0f, 0.0f, 1.0f) || !qvf_play_music(song.c_str()))
		return 5;
	hold_audio_waits = missed_wake_up;
	if(end == FAILED_START)
		return -1;
	qvf_finish();
	return 0;
}

// How many runs go on at once, each a process with a home of its own (the
// folders of a home are held by one run at a time): a busy machine gives
// each run a small share of a core, and runs one after another would not
// end within the test's time there.
const int RUNS_AT_ONCE = 8;

// Starts a run in a child process whose home is `home`; -1 when none could
// be started.
pid_t start_run(END end, bool missed_wake_up, const std::string &home)
{
	fflush(NULL);
	pid_t pid = fork();
	if(pid == 0)
	{
#if defined(__SANITIZE_ADDRESS__)
		// The platform never frees the thread record of the voice it makes;
		// a run's leaks are the in-process tests' to find.
		__lsan_disable();
#endif
		use_home(home);
		exit(run(end, missed_wake_up));
	}
	return pid;
}

// Makes `count` runs, RUNS_AT_ONCE at a time, and gives the exit status of
// each in order, -1 for one that had to be cut off (or died from a signal),
// -2 for one that could not start.
std::vector<int> runs_in_children(END end, bool missed_wake_up, int count)
{
	std::vector<int> statuses;
	while((int)statuses.size() < count)
	{
		std::vector<std::pair<pid_t, std::string>> started;
		for(int i = 0; i < RUNS_AT_ONCE && (int)(statuses.size() + started.size()) < count; i++)
		{
			std::string home = make_temp_dir();
			make_home_folders(home);
			spit(home + "/.asoundrc", "pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
			started.push_back({ home.empty() ? -1 : start_run(end, missed_wake_up, home), home });
		}
		for(const auto &child : started)
		{
			statuses.push_back(child.first < 0 ? -2 : wait_program(child.first, RUN_BOUND));
			if(!child.second.empty())
				remove_tree(child.second);
		}
	}
	return statuses;
}

class SoundRelease : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		const std::string &home = use_temp_home();
		song = home + "/song.ogg";
		sound = home + "/sound.wav";
		ASSERT_TRUE(test_write_ogg(song, 2.0));
		ASSERT_TRUE(test_write_wav(sound, 1.0, 440));
	}
};

struct ROW
{
	const char *name;
	END end;
	bool missed_wake_up;
	int status;
	int runs;
};

// Ends of a run, each many times over: the platform's voice stop misses its
// wake-up now and then when left to itself, and always when its wait is
// held back.
const ROW rows[] = {
	{ "qvf_finish", FINISHED, false, 0, 100 },
	{ "a failed start-up", FAILED_START, false, 255, 100 },
	{ "qvf_finish, the voice stop missing its wake-up", FINISHED, true, 0, 3 },
	{ "a failed start-up, the voice stop missing its wake-up", FAILED_START, true, 255, 3 },
};

TEST_F(SoundRelease, EveryEndOfARunEndsTheProcessWithItsStatus)
{
	for(const ROW &row : rows)
	{
		std::vector<int> statuses = runs_in_children(row.end, row.missed_wake_up, row.runs);
		for(int i = 0; i < row.runs; i++)
		{
			if(statuses[i] == row.status)
				continue;
			ADD_FAILURE() << row.name << ", run " << i + 1 << " of " << row.runs << ": status " << statuses[i]
						  << (statuses[i] == -1 ? " (cut off, or ended by a signal)" : "") << ", not " << row.status;
			break;
		}
	}
}

} // namespace
