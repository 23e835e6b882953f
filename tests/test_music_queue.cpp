// The game's music queue: queued songs in order, the ninth refused, fades
// between songs and the music volume restored after them.
#include "music.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "support/audio.h"
#include "support/files.h"
#include "support/skip.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "data.h"
#include "options.h"

#include <string.h>

#include <string>

namespace
{

// Drives the queue by hand, one sk_process_music_queue call for each tick, and checks its state,
// its entries and the volume it leaves behind. A queued song starts on the next tick;
// sk_finish_current_song begins a fade, and the tick that ends the fade starts the next entry or
// goes idle. Queue, fade speed and volumes are globals, so both fixtures reset them before and
// after a test; otherwise one test's frozen fade would reach the next.
void reset_queue(void)
{
	sk_option[SK_OPTION_MUSIC_VOLUME] = 100;
	sk_clear_music_queue();
	sk_set_music_fade_speed(1.0f / 240.0f);
	qvf_set_music_volume(1.0f);
}

// Runs queue ticks until the state changes; the number of ticks taken.
int ticks_until_state_leaves(int state, int limit = 10000)
{
	// The tick that leaves the state is counted too, so a fade at 1/30 gives 30. A state that
	// never changes returns the limit, which fails the caller's comparison instead of hanging.
	int ticks = 0;
	while(sk_get_music_queue_state() == state && ticks < limit)
	{
		sk_process_music_queue();
		ticks++;
	}
	return ticks;
}

// Without sound the queue still keeps its order and its states; only the
// framework refuses to play.
class MusicQueue : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		qvf_flags &= ~QVF_FLAG_SOUND;
		reset_queue();
	}

	void TearDown() override { reset_queue(); }

	// Queues a song and lets the next tick start it.
	void start_queued(const char *file)
	{
		// A failed ASSERT returns from this helper only, not from the test that called it.
		ASSERT_TRUE(sk_queue_music(file));
		sk_process_music_queue();
		ASSERT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_PLAYING);
	}
};

TEST_F(MusicQueue, HoldsEightSongsInOrderAndRefusesTheNinth)
{
	char name[32];
	for(int i = 0; i < SK_MUSIC_QUEUE_SIZE; i++)
	{
		snprintf(name, sizeof(name), "song%d.ogg", i);
		ASSERT_TRUE(sk_queue_music(name)) << i;
	}
	EXPECT_FALSE(sk_queue_music("ninth.ogg"));
	ASSERT_EQ(sk_music_queue_size, SK_MUSIC_QUEUE_SIZE);
	// Names count from 0, so the eighth entry is song7; the refused name has overwritten nothing.
	EXPECT_STREQ(sk_music_queue_fn[SK_MUSIC_QUEUE_SIZE - 1], "song7.ogg");

	// Each start takes the head; the rest move up in order.
	sk_process_music_queue();
	EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_PLAYING);
	// The song that starts gives up its place: song0 is gone, entry 0 now holds song1, and seven
	// entries leave room for the name refused before.
	ASSERT_EQ(sk_music_queue_size, SK_MUSIC_QUEUE_SIZE - 1);
	for(int i = 0; i < sk_music_queue_size; i++)
	{
		snprintf(name, sizeof(name), "song%d.ogg", i + 1);
		EXPECT_STREQ(sk_music_queue_fn[i], name);
	}
	EXPECT_TRUE(sk_queue_music("ninth.ogg"));
}

TEST_F(MusicQueue, NamesMustFitAnEntry)
{
	// An entry's size includes the terminating zero, so SIZE - 1 characters fit and SIZE
	// characters are refused, not cut short.
	std::string longest(SK_MUSIC_QUEUE_FN_SIZE - 1, 'a');
	std::string too_long(SK_MUSIC_QUEUE_FN_SIZE, 'a');
	EXPECT_FALSE(sk_queue_music(NULL));
	EXPECT_FALSE(sk_queue_music(too_long.c_str()));
	EXPECT_EQ(sk_music_queue_size, 0);
	EXPECT_TRUE(sk_queue_music(longest.c_str()));
	EXPECT_EQ(std::string(sk_music_queue_fn[0]), longest);
}

TEST_F(MusicQueue, FinishingFadesOnlyAQueuedSong)
{
	// A song played directly leaves the queue idle, so there is nothing for it to fade.
	sk_play_music("direct.ogg");
	sk_finish_current_song();
	EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_IDLE);

	start_queued("queued.ogg");
	sk_finish_current_song();
	EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_FADING);
	// The call only marks the fade; the level first drops on the next tick.
	EXPECT_FLOAT_EQ(sk_music_fade_level, 1.0f);
}

TEST_F(MusicQueue, FadeTakesItsTicksThenStartsTheNextSongAtFullVolume)
{
	start_queued("first.ogg");
	ASSERT_TRUE(sk_queue_music("second.ogg"));
	sk_finish_current_song();
	// Tick i leaves the volume at 1 - i/240, so tick 60 gives 0.75. The tolerance allows for float
	// rounding along the way.
	for(int i = 1; i < 240; i++)
	{
		sk_process_music_queue();
		ASSERT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_FADING) << i;
		EXPECT_NEAR(qvf_get_music_volume(), 1.0f - i / 240.0f, 1e-5f) << i;
	}
	sk_process_music_queue(); // tick 240
	EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_PLAYING);
	EXPECT_EQ(sk_music_queue_size, 0);
	// The starting song takes up this pending volume, so it must be back at 1 although the fade
	// has just reached 0.
	EXPECT_FLOAT_EQ(qvf_new_music_volume, 1.0f);
}

TEST_F(MusicQueue, FadeSpeedSetsItsLengthAndZeroFreezesIt)
{
	start_queued("first.ogg");
	sk_set_music_fade_speed(1.0f / 30.0f);
	sk_finish_current_song();
	EXPECT_EQ(ticks_until_state_leaves(SK_MUSIC_QUEUE_FADING), 30);

	// The first fade found nothing waiting and went idle, so this song can start on the next tick.
	start_queued("second.ogg");
	sk_finish_current_song();
	sk_process_music_queue();
	// The speed counts from the next tick even in mid-fade. One tick at 1/30 has left about 0.967,
	// and with speed 0 the fade neither moves nor ends.
	sk_set_music_fade_speed(0.0f);
	float frozen = qvf_get_music_volume();
	for(int i = 0; i < 1000; i++)
	{
		sk_process_music_queue();
	}
	EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_FADING);
	EXPECT_FLOAT_EQ(qvf_get_music_volume(), frozen);
}

TEST_F(MusicQueue, FadeIntoAnEmptyQueueStopsAndRestoresTheVolume)
{
	start_queued("last.ogg");
	sk_finish_current_song();
	EXPECT_EQ(ticks_until_state_leaves(SK_MUSIC_QUEUE_FADING), 240);
	EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_IDLE);
	// The next song, queued or direct, is not left at the faded volume.
	EXPECT_FLOAT_EQ(qvf_get_music_volume(), 1.0f);
	EXPECT_FLOAT_EQ(qvf_new_music_volume, 1.0f);
}

TEST_F(MusicQueue, DirectSongOrClearDuringAFadeStartsTheNextAtFullVolume)
{
	for(int clear = 0; clear < 2; clear++)
	{
		start_queued("fading.ogg");
		ASSERT_TRUE(sk_queue_music("waiting.ogg"));
		sk_finish_current_song();
		// Half of the 240 ticks, so the volume is near 0.5 when the fade is cut off.
		for(int i = 0; i < 120; i++)
		{
			sk_process_music_queue();
		}
		if(clear)
		{
			sk_clear_music_queue();
		}
		else
		{
			sk_play_music("direct.ogg");
		}
		EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_IDLE);
		// Both ways out drop waiting.ogg as well as the fading song.
		EXPECT_EQ(sk_music_queue_size, 0);
		EXPECT_FLOAT_EQ(qvf_new_music_volume, 1.0f) << clear;
	}
}

// With sound: the songs really start one after another.
class MusicQueuePlayback : public MusicQueue
{
  protected:
	// Stays empty when audio is unavailable, which TearDown checks before it removes the folder.
	std::string dir;

	// Does not call the base SetUp, which would clear the sound flag this fixture needs.
	void SetUp() override
	{
		std::string why;
		reset_queue();
		if(!test_audio_install(&why))
		{
			SKIP_TEST() << "audio unavailable: " << why;
		}
		dir = make_temp_dir();
		ASSERT_FALSE(dir.empty());
	}

	void TearDown() override
	{
		// TearDown runs after a skipped SetUp too, so the flag decides whether there is audio to
		// uninstall. The folder goes last, since songs stream from it.
		reset_queue();
		if(qvf_flags & QVF_FLAG_SOUND)
		{
			test_audio_uninstall();
		}
		if(!dir.empty())
		{
			remove_tree(dir);
		}
	}

	// The loader thread opens a song in its own time, so the state is polled; after ten seconds
	// the wait gives up.
	static bool wait_music_state(int state)
	{
		double end = al_get_time() + 10.0;
		while(qvf_get_music_state() != state)
		{
			if(al_get_time() > end)
			{
				return false;
			}
			al_rest(0.005);
		}
		return true;
	}
};

TEST_F(MusicQueuePlayback, SongsFollowEachOtherAndTheLastFadesToSilence)
{
	const char *names[] = { "one", "two", "three" };
	std::string paths[3];
	for(int i = 0; i < 3; i++)
	{
		paths[i] = dir + "/" + names[i] + ".wav";
		ASSERT_TRUE(test_write_wav(paths[i], 0.3, 330 + 110 * i));
		ASSERT_TRUE(sk_queue_music(paths[i].c_str()));
	}
	sk_set_music_fade_speed(1.0f / 10.0f);
	sk_process_music_queue();
	for(int i = 0; i < 3; i++)
	{
		// The queue reports PLAYING as soon as it starts a song, while the loader may still be
		// opening it; qvf_stream can be read only after this wait.
		ASSERT_TRUE(wait_music_state(QVF_MUSIC_STATE_PLAYING)) << i;
		EXPECT_EQ(std::string(qvf_music_thread_fn), paths[i]);
		EXPECT_FLOAT_EQ(al_get_audio_stream_gain(qvf_stream), 1.0f) << i;
		sk_finish_current_song();
		// On the tenth tick the first two fades start the next file, and the third finds the queue
		// empty and stops the music.
		EXPECT_EQ(ticks_until_state_leaves(SK_MUSIC_QUEUE_FADING), 10);
	}
	EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_IDLE);
	EXPECT_EQ(qvf_get_music_state(), QVF_MUSIC_STATE_STOPPED);
	EXPECT_EQ(qvf_stream, nullptr);
	EXPECT_FLOAT_EQ(qvf_get_music_volume(), 1.0f);
}

} // namespace
