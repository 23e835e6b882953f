// Sound effects: pan and distance gain, playing samples, and the sample queue
// on the null audio device; every call harmless without sound.
#include "qvf/qvf.h"
#include "qvf/sound.h"
#include "support/audio.h"
#include "support/skip.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

namespace
{

TEST(SoundPosition, PanFollowsDirectionFromListener)
{
	// The expected pan is the horizontal offset divided by the distance. From (320, 240) to (480,
	// 80) that is 160 / 226.27 = 0.7071. The same point has no direction, and the value expected
	// there equals that of straight left.
	struct
	{
		float x2, y2, pan;
	} cases[] = {
		{ 640, 240, 1.0f },                            // straight right
		{ 0, 240, -1.0f },                             // straight left
		{ 320, 0, 0.0f },                              // straight above
		{ 320, 480, 0.0f },                            // straight below
		{ 480, 80, 0.70710678f }, { 320, 240, -1.0f }, // the same point
	};
	for(const auto &c : cases)
	{
		EXPECT_NEAR(qvf_get_sound_position(320, 240, c.x2, c.y2), c.pan, 1e-5f) << c.x2 << "," << c.y2;
	}
}

TEST(SoundPosition, GainFallsWithDistance)
{
	// Gain is volume * (1 - distance / max), and zero from the edge outwards: (30, 40) is 50 away,
	// so 0.5 * (1 - 50 / 100) = 0.25.
	struct
	{
		float x2, y2, max, gain;
	} cases[] = {
		{ 0, 0, 100, 0.5f },    // at the listener: the sound volume
		{ 50, 0, 100, 0.25f },  // half way
		{ 30, 40, 100, 0.25f }, // half way, diagonally
		{ 100, 0, 100, 0.0f },  // at the edge
		{ 101, 0, 100, 0.0f },  // beyond
		{ 0, 0, 0, 0.5f },      // no range, same point
		{ 1, 0, 0, 0.0f },      // no range
	};
	qvf_set_sound_volume(0.5f);
	for(const auto &c : cases)
	{
		float gain = qvf_get_sound_gain(0, 0, c.x2, c.y2, c.max);
		// With a range of 0 the same point would come to 0 / 0, so a NaN gets a check of its own.
		EXPECT_FALSE(isnan(gain));
		EXPECT_NEAR(gain, c.gain, 1e-6f) << c.x2 << "," << c.y2 << " range " << c.max;
	}
	// The volume outlives the test, so full volume is put back for those that follow.
	qvf_set_sound_volume(1.0f);
	EXPECT_FLOAT_EQ(qvf_get_sound_volume(), 1.0f);
}

// Audio is not installed here at all: nothing may reach it.
TEST(SoundWithoutAudio, EveryCallIsHarmless)
{
	// The pointer holds its own address: it is not null, so a null check cannot be what turns it
	// away, yet it points at no sample.
	ALLEGRO_SAMPLE *fake = (ALLEGRO_SAMPLE *)&fake;
	qvf_flags &= ~QVF_FLAG_SOUND;
	EXPECT_FALSE(qvf_play_sample(fake, 1.0f, 0.0f, 1.0f));
	EXPECT_FALSE(qvf_queue_sample(fake));
	EXPECT_EQ(qvf_queued_samples, 0);
	qvf_poll_sound_queue();
	qvf_clear_sample_queue();
	EXPECT_EQ(qvf_get_queue_sample(), nullptr);
	EXPECT_EQ(qvf_queue_sample_instance, nullptr);
}

// Builds a mono 16-bit sine tone at 44100 frames a second: 0.05 seconds gives 2205 frames.
ALLEGRO_SAMPLE *make_sample(double seconds)
{
	unsigned frames = (unsigned)(seconds * 44100);
	short *data = (short *)al_malloc(frames * sizeof(short));
	for(unsigned i = 0; i < frames; i++)
	{
		data[i] = (short)(8000 * sin(i * 0.06));
	}
	// The final true hands the buffer to the sample, which frees it when destroyed; that is why it
	// comes from al_malloc.
	return al_create_sample(data, frames, 44100, ALLEGRO_AUDIO_DEPTH_INT16, ALLEGRO_CHANNEL_CONF_1, true);
}

// Gives up after 10 seconds, twice the longest sample here, so a stalled mixer fails the caller's
// assertion instead of hanging the test.
bool wait_until_finished(ALLEGRO_SAMPLE_INSTANCE *instance)
{
	double end = al_get_time() + 10.0;
	while(al_get_sample_instance_playing(instance))
	{
		if(al_get_time() > end)
		{
			return false;
		}
		al_rest(0.005);
	}
	return true;
}

class SoundPlayback : public ::testing::Test
{
  protected:
	ALLEGRO_SAMPLE *long_sample = NULL;
	ALLEGRO_SAMPLE *short_sample = NULL;

	void SetUp() override
	{
		std::string why;
		if(!test_audio_install(&why))
		{
			SKIP_TEST() << "audio unavailable: " << why;
		}
		long_sample = make_sample(5.0);
		short_sample = make_sample(0.05);
		ASSERT_NE(long_sample, nullptr);
		ASSERT_NE(short_sample, nullptr);
	}

	void TearDown() override
	{
		// GoogleTest calls TearDown even after SetUp skipped or failed part way, so the flag and
		// both pointers are tested before use.
		if(qvf_flags & QVF_FLAG_SOUND)
		{
			// Queue and playing samples are stopped first, since their instances read the buffers
			// destroyed below.
			qvf_clear_sample_queue();
			al_stop_samples();
			if(long_sample)
				al_destroy_sample(long_sample);
			if(short_sample)
				al_destroy_sample(short_sample);
			test_audio_uninstall();
		}
		qvf_set_sound_volume(1.0f);
	}
};

TEST_F(SoundPlayback, PlaySample)
{
	qvf_set_sound_volume(0.5f);
	EXPECT_TRUE(qvf_play_sample(short_sample, 1.0f, -1.0f, 1.5f));
	EXPECT_FALSE(qvf_play_sample(NULL, 1.0f, 0.0f, 1.0f));
}

TEST_F(SoundPlayback, QueueHoldsThirtyTwoAndRefusesMore)
{
	EXPECT_FALSE(qvf_queue_sample(NULL));
	for(int i = 0; i < QVF_MAX_QUEUED_SAMPLES; i++)
	{
		// The second entry alone is short, so finding it in slot 0 after the poll proves that the
		// queue moved down by one.
		ASSERT_TRUE(qvf_queue_sample(i == 1 ? short_sample : long_sample)) << i;
	}
	EXPECT_FALSE(qvf_queue_sample(long_sample));
	EXPECT_EQ(qvf_queued_samples, QVF_MAX_QUEUED_SAMPLES);

	// Polling takes the head out of the queue and into the playing instance, which frees one
	// place.
	qvf_poll_sound_queue();
	ASSERT_NE(qvf_queue_sample_instance, nullptr);
	EXPECT_EQ(qvf_queued_samples, QVF_MAX_QUEUED_SAMPLES - 1);
	EXPECT_EQ(qvf_sample_queue[0], short_sample); // the rest moved down
	EXPECT_EQ(qvf_sample_queue[QVF_MAX_QUEUED_SAMPLES - 1], nullptr);
	EXPECT_TRUE(qvf_queue_sample(long_sample)); // room again
}

TEST_F(SoundPlayback, QueuePlaysOneAfterAnother)
{
	qvf_set_sound_volume(0.25f);
	ASSERT_TRUE(qvf_queue_sample(short_sample));
	ASSERT_TRUE(qvf_queue_sample(long_sample));
	qvf_poll_sound_queue();
	ALLEGRO_SAMPLE_INSTANCE *first = qvf_queue_sample_instance;
	ASSERT_NE(first, nullptr);
	// The length tells which sample an instance plays: 2205 frames for the short one, 220500 for
	// the long one.
	EXPECT_EQ(al_get_sample_instance_length(first), al_get_sample_length(short_sample));
	EXPECT_FLOAT_EQ(al_get_sample_instance_gain(first), 0.25f);
	ASSERT_TRUE(wait_until_finished(first));

	// The queue advances only when polled: this call replaces the finished instance with one for
	// the next sample.
	qvf_poll_sound_queue();
	ASSERT_NE(qvf_queue_sample_instance, nullptr);
	EXPECT_EQ(al_get_sample_instance_length(qvf_queue_sample_instance), al_get_sample_length(long_sample));
	EXPECT_EQ(qvf_queued_samples, 0);

	// While the head plays, polling changes nothing.
	ASSERT_TRUE(qvf_queue_sample(short_sample));
	// The long sample has just begun its 5 seconds, so it is still playing at the next poll.
	ALLEGRO_SAMPLE_INSTANCE *second = qvf_queue_sample_instance;
	qvf_poll_sound_queue();
	EXPECT_EQ(qvf_queue_sample_instance, second);
	EXPECT_EQ(qvf_queued_samples, 1);
}

TEST_F(SoundPlayback, ClearingLeavesNoSampleInstance)
{
	// Once while the head plays, once after it has finished.
	for(int finished = 0; finished < 2; finished++)
	{
		// The head is long on the first pass, so it is still playing when cleared, and short on
		// the second, so the wait for its end is brief. The sample queued behind it must be
		// dropped both times.
		ASSERT_TRUE(qvf_queue_sample(finished ? short_sample : long_sample));
		ASSERT_TRUE(qvf_queue_sample(long_sample));
		qvf_poll_sound_queue();
		ASSERT_NE(qvf_queue_sample_instance, nullptr);
		if(finished)
		{
			ASSERT_TRUE(wait_until_finished(qvf_queue_sample_instance));
		}
		qvf_clear_sample_queue();
		EXPECT_EQ(qvf_queue_sample_instance, nullptr) << finished;
		EXPECT_EQ(qvf_queued_samples, 0);
		EXPECT_EQ(qvf_sample_queue[0], nullptr);
		qvf_poll_sound_queue(); // must not touch a destroyed instance
		EXPECT_EQ(qvf_queue_sample_instance, nullptr);
	}
}

} // namespace
