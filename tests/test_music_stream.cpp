// Songs streamed on the null audio device: start, loop, play once, gain,
// pause, stop, fade-out, tracker modules, many restarts and shut-down.
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "qvf/sound.h"
#include "support/files.h"
#include "support/audio.h"
#include "support/gated_files.h"
#include "support/skip.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace
{

// Waits for a condition the audio threads bring about; false when it never
// came within the (generous) limit.
bool wait_until(const std::function<bool()> &condition, double limit = 10.0)
{
	double end = al_get_time() + limit;
	while(!condition())
	{
		if(al_get_time() > end)
		{
			return false;
		}
		al_rest(0.005);
	}
	return true;
}

// Allegro reports a stream's play mode in a form of its own: 0x103 for once.
bool stream_plays_once(void)
{
	int mode = al_get_audio_stream_playmode(qvf_stream);
	return mode == ALLEGRO_PLAYMODE_ONCE || mode == 0x103;
}

bool music_state_is(int state)
{
	return qvf_get_music_state() == state;
}

bool wait_state(int state)
{
	return wait_until([state] { return music_state_is(state); });
}

float stream_gain(void)
{
	float gain = -1.0f;
	al_lock_mutex(qvf_music_mutex);
	if(qvf_stream)
	{
		gain = al_get_audio_stream_gain(qvf_stream);
	}
	al_unlock_mutex(qvf_music_mutex);
	return gain;
}

double stream_position(void)
{
	double position = -1.0;
	al_lock_mutex(qvf_music_mutex);
	if(qvf_stream)
	{
		position = al_get_audio_stream_position_secs(qvf_stream);
	}
	al_unlock_mutex(qvf_music_mutex);
	return position;
}

class MusicStream : public ::testing::Test
{
  protected:
	std::string dir;

	void SetUp() override
	{
		std::string why;
		if(!test_audio_install(&why))
		{
			SKIP_TEST() << "audio unavailable: " << why;
		}
		dir = make_temp_dir();
		ASSERT_FALSE(dir.empty());
		qvf_set_music_volume(1.0f);
		alarm(300); // a deadlock ends the test instead of hanging it
	}

	void TearDown() override
	{
		alarm(0);
		test_gated_files_open_gate();
		test_gated_files_remove();
		if(qvf_flags & QVF_FLAG_SOUND)
		{
			test_audio_uninstall();
		}
		qvf_set_music_volume(1.0f);
		if(!dir.empty())
		{
			remove_tree(dir);
		}
	}

	std::string wav(const char *name, double seconds, const char *ini = NULL)
	{
		std::string path = dir + "/" + name + ".wav";
		EXPECT_TRUE(test_write_wav(path, seconds, 440));
		if(ini)
		{
			EXPECT_TRUE(spit(dir + "/" + name + ".ini", ini));
		}
		return path;
	}

	std::string ogg(const char *name, double seconds, const char *ini = NULL)
	{
		std::string path = dir + "/" + name + ".ogg";
		EXPECT_TRUE(test_write_ogg(path, seconds));
		if(ini)
		{
			EXPECT_TRUE(spit(dir + "/" + name + ".ini", ini));
		}
		return path;
	}

	// Plays a song and waits until the loader has it playing.
	void start(const std::string &path)
	{
		ASSERT_TRUE(qvf_play_music(path.c_str()));
		ASSERT_TRUE(wait_state(QVF_MUSIC_STATE_PLAYING)) << path;
		ASSERT_NE(qvf_stream, nullptr);
	}

	// Waits until the stream's position goes back: the song has looped.
	bool wait_for_wrap(double *highest)
	{
		double last = stream_position();
		*highest = last;
		return wait_until(
			[&]
			{
				double now = stream_position();
				bool wrapped = now < last;
				if(now > *highest)
					*highest = now;
				last = now;
				return wrapped;
			});
	}
};

TEST_F(MusicStream, WavAndOggStartLoopAndStop)
{
	const std::string songs[] = { wav("tone", 0.3), ogg("tune", 0.3) };
	for(const std::string &song : songs)
	{
		double highest;
		start(song);
		EXPECT_FALSE(stream_plays_once()) << song;
		EXPECT_TRUE(wait_for_wrap(&highest)) << song;
		EXPECT_TRUE(al_get_audio_stream_playing(qvf_stream));
		EXPECT_TRUE(qvf_stop_music());
		EXPECT_EQ(qvf_stream, nullptr);
		EXPECT_EQ(qvf_get_music_state(), QVF_MUSIC_STATE_STOPPED);
		EXPECT_FALSE(qvf_stop_music());
	}
}

TEST_F(MusicStream, IniLoopPointsBoundThePlayback)
{
	double highest;
	start(ogg("theme", 2.0, "[loop]\nstart=0.1\nend=0.4\n"));
	ASSERT_TRUE(wait_for_wrap(&highest));
	EXPECT_LT(highest, 1.0); // far from the file's end at 2 s
}

TEST_F(MusicStream, DisabledLoopPlaysOnceAndKeepsPlayingState)
{
	start(wav("once", 0.2, "[loop]\ndisabled=TRUE\nstart=0\nend=0.1\n"));
	EXPECT_TRUE(stream_plays_once());
	EXPECT_TRUE(wait_until([] { return !al_get_audio_stream_playing(qvf_stream); }));
	EXPECT_EQ(qvf_get_music_state(), QVF_MUSIC_STATE_PLAYING);
	EXPECT_NE(qvf_stream, nullptr);
}

TEST_F(MusicStream, StreamGainIsVolumeTimesSongGain)
{
	struct
	{
		const char *ini;
		float volume;
		float gain;
	} cases[] = {
		{ "[settings]\ngain=2\n", 0.5f, 1.0f },
		{ "[settings]\ngain=25\n", 0.5f, 5.0f },
		{ "[settings]\ngain=-1\n", 1.0f, 0.0f },
		{ NULL, 0.75f, 0.75f },
	};
	int n = 0;
	for(const auto &c : cases)
	{
		std::string name = "gain" + std::to_string(n++);
		qvf_set_music_volume(c.volume);
		start(wav(name.c_str(), 0.2, c.ini));
		EXPECT_FLOAT_EQ(stream_gain(), c.gain) << name;
		// A volume change applies to the running song at once.
		qvf_set_music_volume(c.volume / 2.0f);
		EXPECT_FLOAT_EQ(stream_gain(), c.gain / 2.0f) << name;
	}
}

TEST_F(MusicStream, LoadsThroughTheCallersFileInterfaceAndReportsLoading)
{
	std::string song = wav("gated", 0.2);
	test_gated_files_install(true);
	qvf_set_new_music_volume(0.0f);
	ASSERT_TRUE(qvf_play_music(song.c_str()));
	test_gated_files_remove(); // this thread only: the loader keeps the gated one
	EXPECT_EQ(qvf_get_music_state(), QVF_MUSIC_STATE_LOADING);
	ASSERT_TRUE(wait_until(test_gated_files_waiting));
	EXPECT_FLOAT_EQ(qvf_get_music_volume(), 1.0f);
	test_gated_files_open_gate();
	ASSERT_TRUE(wait_state(QVF_MUSIC_STATE_PLAYING));
	EXPECT_GE(test_gated_files_opens(), 1);
	EXPECT_FLOAT_EQ(qvf_get_music_volume(), 0.0f);
	EXPECT_FLOAT_EQ(stream_gain(), 0.0f);
}

TEST_F(MusicStream, MissingSongLeavesMusicStopped)
{
	ASSERT_TRUE(qvf_play_music((dir + "/absent.ogg").c_str()));
	EXPECT_TRUE(wait_state(QVF_MUSIC_STATE_STOPPED));
	EXPECT_EQ(qvf_stream, nullptr);
}

TEST_F(MusicStream, PauseAndResume)
{
	EXPECT_FALSE(qvf_pause_music());
	EXPECT_FALSE(qvf_resume_music());
	EXPECT_EQ(qvf_get_music_state(), QVF_MUSIC_STATE_STOPPED);
	start(wav("pause", 0.3));
	EXPECT_TRUE(qvf_pause_music());
	EXPECT_EQ(qvf_get_music_state(), QVF_MUSIC_STATE_PAUSED);
	EXPECT_FALSE(al_get_audio_stream_playing(qvf_stream));
	EXPECT_TRUE(qvf_resume_music());
	EXPECT_EQ(qvf_get_music_state(), QVF_MUSIC_STATE_PLAYING);
	EXPECT_TRUE(al_get_audio_stream_playing(qvf_stream));
}

TEST_F(MusicStream, StopWhileLoadingDropsTheSong)
{
	// A stop that comes while the song is being opened leaves no song
	// playing, in whichever order the two threads meet: a stop before the
	// loader takes the stream's mutex drops the song unopened; once the
	// loader holds the mutex (here held at the closed gate, opening the
	// file) the stop waits for it and stops the song it opened.
	std::string song = wav("dropped", 0.2);
	test_gated_files_install(true);
	ASSERT_TRUE(qvf_play_music(song.c_str()));
	test_gated_files_remove();
	std::atomic<int> stopped(-1);
	std::thread stopper([&stopped] { stopped = qvf_stop_music() ? 1 : 0; });
	bool met = wait_until([&stopped] { return stopped >= 0 || test_gated_files_waiting(); }, 120.0);
	bool dropped = stopped >= 0;
	test_gated_files_open_gate();
	stopper.join();
	ASSERT_TRUE(met) << "neither the stop ended nor the loader opened the song";
	qvf_shutdown_music(); // joins the loader
	if(dropped)
	{
		EXPECT_EQ(stopped, 0) << "nothing streamed yet";
		EXPECT_EQ(test_gated_files_opens(), 0) << "the dropped song was never opened";
	}
	else
	{
		EXPECT_EQ(stopped, 1) << "the stop waited for the song being opened and stopped it";
	}
	EXPECT_EQ(qvf_stream, nullptr);
	EXPECT_EQ(qvf_get_music_state(), QVF_MUSIC_STATE_STOPPED);
}

// What a program reads of the song, and its speed, goes through the
// framework, which takes its own locks: nothing while no song plays (and no
// wait on one being opened, whose loader holds the stream's mutex), the
// position and length of a playing song, and the end of a song played once.
TEST_F(MusicStream, ThePositionIsReadUnderTheFrameworksLocks)
{
	QVF_MUSIC_POSITION song;
	qvf_get_music_position(&song);
	EXPECT_EQ(song.state, QVF_MUSIC_STATE_STOPPED);
	EXPECT_FALSE(song.playing);
	EXPECT_FALSE(qvf_set_music_speed(2.0f));

	std::string looping = wav("loop", 0.5);
	test_gated_files_install(true);
	ASSERT_TRUE(qvf_play_music(looping.c_str()));
	test_gated_files_remove();
	ASSERT_TRUE(wait_until([] { return test_gated_files_waiting(); })) << "the loader never opened the song";
	std::atomic<bool> read(false);
	QVF_MUSIC_POSITION loading;
	std::thread reader(
		[&]
		{
			qvf_get_music_position(&loading);
			read = true;
		});
	bool read_while_loading = wait_until([&read] { return read.load(); }, 2.0);
	test_gated_files_open_gate();
	reader.join();
	EXPECT_TRUE(read_while_loading) << "the reader waited on the song being opened";
	EXPECT_EQ(loading.state, QVF_MUSIC_STATE_LOADING);
	EXPECT_FALSE(loading.playing);
	EXPECT_EQ(loading.position, 0.0);

	ASSERT_TRUE(wait_state(QVF_MUSIC_STATE_PLAYING));
	ASSERT_TRUE(wait_until([] { return stream_position() > 0.1; }));
	qvf_get_music_position(&song);
	EXPECT_EQ(song.state, QVF_MUSIC_STATE_PLAYING);
	EXPECT_TRUE(song.playing);
	EXPECT_FALSE(song.ended) << "a looping song goes on";
	EXPECT_NEAR(song.length, 0.5, 0.01);
	EXPECT_GT(song.position, 0.0);
	EXPECT_LE(song.position, song.length);
	EXPECT_TRUE(qvf_set_music_speed(2.0f));
	EXPECT_FLOAT_EQ(al_get_audio_stream_speed(qvf_stream), 2.0f);

	EXPECT_TRUE(qvf_pause_music());
	qvf_get_music_position(&song);
	EXPECT_EQ(song.state, QVF_MUSIC_STATE_PAUSED);
	EXPECT_FALSE(song.playing) << "only a playing song is read";

	start(wav("once", 0.2, "[loop]\ndisabled=true\n"));
	ASSERT_TRUE(wait_until(
		[&song]
		{
			qvf_get_music_position(&song);
			return song.ended;
		}))
		<< "the song played once never ended";
	EXPECT_TRUE(song.playing);
	EXPECT_NEAR(song.length, 0.2, 0.01);
}

TEST_F(MusicStream, NewSongWhileOneStreamsHundredTimes)
{
	const std::string songs[] = { wav("a", 0.3), ogg("b", 0.3) };
	for(int i = 0; i < 100; i++)
	{
		const std::string &song = songs[i % 2];
		ASSERT_TRUE(qvf_play_music(song.c_str())) << i;
		if(i % 10 == 0)
		{
			ASSERT_TRUE(wait_state(QVF_MUSIC_STATE_PLAYING)) << i;
		}
	}
	ASSERT_TRUE(wait_state(QVF_MUSIC_STATE_PLAYING));
	EXPECT_EQ(std::string(qvf_music_thread_fn), songs[1]);
	EXPECT_NE(qvf_stream, nullptr);
}

TEST_F(MusicStream, FadeOutFollowsItsSpeedAndResetsTheTarget)
{
	start(wav("fade", 0.3));
	qvf_set_music_volume(0.5f);
	qvf_fade_out_music(5.0f); // a fifth of a second
	ASSERT_TRUE(wait_state(QVF_MUSIC_STATE_STOPPED));
	EXPECT_EQ(qvf_stream, nullptr);
	EXPECT_TRUE(wait_until(
		[]
		{
			al_lock_mutex(qvf_music_mutex);
			float target = qvf_music_target_volume;
			al_unlock_mutex(qvf_music_mutex);
			return target == 1.0f;
		}));

	// A slow fade lowers the gain below the volume but does not cut the song.
	start(wav("slow", 0.3));
	qvf_fade_out_music(0.05f); // twenty seconds
	EXPECT_TRUE(wait_until([] { return stream_gain() < 0.5f; }));
	EXPECT_GT(stream_gain(), 0.0f);
	EXPECT_EQ(qvf_get_music_state(), QVF_MUSIC_STATE_PLAYING);

	// A new song ends the fade and starts at its full volume.
	start(wav("after", 0.3));
	EXPECT_TRUE(wait_until(
		[]
		{
			al_lock_mutex(qvf_music_mutex);
			float target = qvf_music_target_volume;
			al_unlock_mutex(qvf_music_mutex);
			return target == 1.0f;
		}));
	EXPECT_FLOAT_EQ(stream_gain(), 0.5f);
}

TEST_F(MusicStream, TrackerModulePlays)
{
	std::string song = dir + "/tracker.mod";
	ASSERT_TRUE(test_write_mod(song));
	EXPECT_TRUE(al_is_acodec_addon_initialized());
	// Allegro's module streams never free their file records.
	test_gated_files_install(false);
	test_gated_files_hide_leaks_of_next_opener();
	ASSERT_TRUE(qvf_play_music(song.c_str()));
	test_gated_files_remove();
	ASSERT_TRUE(wait_until([] { return !music_state_is(QVF_MUSIC_STATE_LOADING); }));
	if(qvf_get_music_state() == QVF_MUSIC_STATE_STOPPED)
	{
		SKIP_TEST() << "this Allegro build opens no tracker modules";
	}
	EXPECT_EQ(qvf_get_music_state(), QVF_MUSIC_STATE_PLAYING);
	EXPECT_FALSE(stream_plays_once());
}

TEST_F(MusicStream, ShutdownWaitsForTheLoaderBeforeAudioGoes)
{
	std::string song = ogg("late", 0.3);
	test_gated_files_install(true);
	ASSERT_TRUE(qvf_play_music(song.c_str()));
	test_gated_files_remove();
	ASSERT_TRUE(wait_until(test_gated_files_waiting));
	std::thread opener(
		[]
		{
			al_rest(0.1);
			test_gated_files_open_gate();
		});
	qvf_shutdown_music();
	opener.join();
	EXPECT_EQ(qvf_music_thread, nullptr);
	EXPECT_EQ(qvf_stream, nullptr);
	test_audio_uninstall();
	// Audio can come back and play again after a shut-down.
	std::string why;
	ASSERT_TRUE(test_audio_install(&why)) << why;
	start(song);
}

// A short silent sample of its own format; the mixer's reserved instances
// are detached and attached again whenever the format they play changes.
ALLEGRO_SAMPLE *silent_sample(unsigned frequency, ALLEGRO_CHANNEL_CONF channels)
{
	unsigned frames = frequency / 100;
	size_t size = frames * al_get_channel_count(channels) * sizeof(int16_t);
	void *buffer = al_calloc(1, size);
	ALLEGRO_SAMPLE *sample =
		buffer ? al_create_sample(buffer, frames, frequency, ALLEGRO_AUDIO_DEPTH_INT16, channels, true) : NULL;
	if(!sample)
		al_free(buffer);
	return sample;
}

// Sounds start and end on this thread while the loader replaces the song on
// its own: both change the default mixer's list of what plays, and a change
// made by one while the other made its own left the list holding a sound the
// mixer could no longer read (the audio thread then stopped the program), or
// without one still marked as playing.
TEST_F(MusicStream, SoundsPlayedWhileSongsChangeLeaveTheMixerWhole)
{
	const std::string songs[] = { wav("a", 0.3), ogg("b", 0.3) };
	ALLEGRO_SAMPLE *sounds[] = { silent_sample(22050, ALLEGRO_CHANNEL_CONF_1),
		silent_sample(44100, ALLEGRO_CHANNEL_CONF_2) };
	ASSERT_NE(sounds[0], nullptr);
	ASSERT_NE(sounds[1], nullptr);
	// While the loader opens each song (its old stream goes first, the new
	// one comes last), sounds of either format start, are stopped and start
	// again on this thread.
	for(int i = 0; i < 300; i++)
	{
		ASSERT_TRUE(qvf_play_music(songs[i % 2].c_str())) << i;
		for(int j = 0; j < 8 || music_state_is(QVF_MUSIC_STATE_LOADING); j++)
		{
			qvf_play_sample(sounds[(i + j) % 2], 1.0f, 0.0f, 1.0f);
			qvf_queue_sample(sounds[(i + j + 1) % 2]);
			qvf_poll_sound_queue();
			if(j % 4 == 3)
			{
				qvf_clear_sample_queue();
				al_stop_samples();
			}
		}
	}
	ASSERT_TRUE(wait_state(QVF_MUSIC_STATE_PLAYING));
	// The mixer still reads every sound it was given: each ends, and its
	// place plays the next (a sound the mixer lost stays "playing" for ever,
	// and with all the places held so, no sound starts).
	EXPECT_TRUE(wait_until([&] { return qvf_play_sample(sounds[0], 1.0f, 0.0f, 1.0f); }));
	qvf_clear_sample_queue();
	al_stop_samples();
	qvf_stop_music();
	for(ALLEGRO_SAMPLE *sound : sounds)
		al_destroy_sample(sound);
}

} // namespace
