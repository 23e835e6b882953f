// How a song's name and INI file decide its playback, and that every music
// call is harmless when the program runs without sound.
#include "qvf/music.h"
#include "qvf/qvf.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

namespace
{

// Checks how qvf_get_music_settings turns a file name, an optional INI and a looping switch into a
// loop mode and a gain. One parameterized test builds an INI in memory for each row of a table;
// plain tests cover names without an INI and calls made without sound. The rows show an order of
// precedence: disabled looping wins, then a complete pair of loop points, then a tracker module's
// own loop, then looping the whole file.
struct IniCase
{
	const char *name;
	const char *file_name;
	const char *disabled, *start, *end, *gain; // NULL: key absent
	// The caller's switch, apart from the INI's own "disabled" key above.
	bool looping_disabled;
	int loop;
	// Compared only when the expected mode is QVF_MUSIC_LOOP_POINTS; other rows leave them 0.
	double loop_start, loop_end;
	float song_gain;
};

// Rows are filled by position, so a new field in IniCase must be added to them in the same place.
// Gain is held between 0 and 10: 25 becomes 10 and -1 becomes 0. Text that is no number, or "nan",
// gives 0, while an absent key gives 1.
const IniCase ini_cases[] = {
	{ "loop points", "data/music/theme.ogg", NULL, "12.5", "80", NULL, false, QVF_MUSIC_LOOP_POINTS, 12.5, 80.0, 1.0f },
	{ "start alone loops whole", "data/music/theme.ogg", NULL, "12.5", NULL, NULL, false, QVF_MUSIC_LOOP_WHOLE, 0, 0,
		1.0f },
	{ "end alone loops whole", "data/music/theme.ogg", NULL, NULL, "80", NULL, false, QVF_MUSIC_LOOP_WHOLE, 0, 0,
		1.0f },
	{ "disabled in capitals", "data/music/theme.ogg", "TRUE", "12.5", "80", NULL, false, QVF_MUSIC_LOOP_ONCE, 0, 0,
		1.0f },
	{ "disabled mixed case", "song.ogg", "True", NULL, NULL, NULL, false, QVF_MUSIC_LOOP_ONCE, 0, 0, 1.0f },
	{ "disabled false keeps loop", "song.ogg", "false", "1", "2", NULL, false, QVF_MUSIC_LOOP_POINTS, 1.0, 2.0, 1.0f },
	{ "disabled truly no prefix match", "song.ogg", "trueish", NULL, NULL, NULL, false, QVF_MUSIC_LOOP_WHOLE, 0, 0,
		1.0f },
	{ "looping disabled for good", "song.ogg", NULL, "1", "2", NULL, true, QVF_MUSIC_LOOP_ONCE, 0, 0, 1.0f },
	{ "gain clamped high", "song.ogg", NULL, NULL, NULL, "25", false, QVF_MUSIC_LOOP_WHOLE, 0, 0, 10.0f },
	{ "gain clamped low", "song.ogg", NULL, NULL, NULL, "-1", false, QVF_MUSIC_LOOP_WHOLE, 0, 0, 0.0f },
	{ "gain kept", "song.ogg", NULL, NULL, NULL, "2", false, QVF_MUSIC_LOOP_WHOLE, 0, 0, 2.0f },
	{ "gain not a number", "song.ogg", NULL, NULL, NULL, "loud", false, QVF_MUSIC_LOOP_WHOLE, 0, 0, 0.0f },
	{ "gain nan", "song.ogg", NULL, NULL, NULL, "nan", false, QVF_MUSIC_LOOP_WHOLE, 0, 0, 0.0f },
	{ "module with loop points", "a.xm", NULL, "1", "3", NULL, false, QVF_MUSIC_LOOP_POINTS, 1.0, 3.0, 1.0f },
};

class MusicSettings : public ::testing::TestWithParam<IniCase>
{
};

TEST_P(MusicSettings, IniDecidesPlayback)
{
	const IniCase &c = GetParam();
	ALLEGRO_CONFIG *ini = al_create_config();
	QVF_MUSIC_SETTINGS s;

	ASSERT_NE(ini, nullptr);
	// Only keys with a value are written, so a NULL tests a missing key and not an empty one.
	if(c.disabled)
		al_set_config_value(ini, "loop", "disabled", c.disabled);
	if(c.start)
		al_set_config_value(ini, "loop", "start", c.start);
	if(c.end)
		al_set_config_value(ini, "loop", "end", c.end);
	if(c.gain)
		al_set_config_value(ini, "settings", "gain", c.gain);
	qvf_get_music_settings(c.file_name, ini, c.looping_disabled, &s);
	// The settings are checked after the INI is gone, so they must not depend on it.
	al_destroy_config(ini);

	EXPECT_EQ(s.loop, c.loop);
	if(c.loop == QVF_MUSIC_LOOP_POINTS)
	{
		EXPECT_DOUBLE_EQ(s.start, c.loop_start);
		EXPECT_DOUBLE_EQ(s.end, c.loop_end);
	}
	EXPECT_FLOAT_EQ(s.gain, c.song_gain);
}

INSTANTIATE_TEST_SUITE_P(Ini, MusicSettings, ::testing::ValuesIn(ini_cases),
	[](const ::testing::TestParamInfo<IniCase> &info)
	{
		std::string name = info.param.name;
		// GoogleTest accepts only letters, digits and underscores here, so "loop points" becomes
		// "loop_points". Names must still differ after this change.
		for(char &ch : name)
			if(!isalnum((unsigned char)ch))
				ch = '_';
		return name;
	});

struct NameCase
{
	const char *file_name;
	int loop;
};

TEST(MusicSettingsByName, TrackerModulesKeepTheirOwnLoop)
{
	const NameCase cases[] = {
		{ "music/a.xm", QVF_MUSIC_LOOP_MODULE },
		{ "music/a.it", QVF_MUSIC_LOOP_MODULE },
		{ "music/a.mod", QVF_MUSIC_LOOP_MODULE },
		{ "music/a.s3m", QVF_MUSIC_LOOP_MODULE },
		{ "music/a.XM", QVF_MUSIC_LOOP_WHOLE }, // compared exactly
		{ "music/a.ogg", QVF_MUSIC_LOOP_WHOLE },
		{ "music/a.xm.ogg", QVF_MUSIC_LOOP_WHOLE },
		{ "music.xm/song", QVF_MUSIC_LOOP_WHOLE }, // a dot in a folder is no extension
		{ "song", QVF_MUSIC_LOOP_WHOLE },
		{ "", QVF_MUSIC_LOOP_WHOLE },
	};
	for(const NameCase &c : cases)
	{
		QVF_MUSIC_SETTINGS s;
		// With no INI the extension alone decides the mode, and the gain stays 1.
		qvf_get_music_settings(c.file_name, NULL, false, &s);
		EXPECT_EQ(s.loop, c.loop) << c.file_name;
		EXPECT_FLOAT_EQ(s.gain, 1.0f) << c.file_name;
	}
}

TEST(MusicSettingsByName, LoopingDisabledBeatsModules)
{
	QVF_MUSIC_SETTINGS s;
	// Without the switch this name would give QVF_MUSIC_LOOP_MODULE.
	qvf_get_music_settings("a.xm", NULL, true, &s);
	EXPECT_EQ(s.loop, QVF_MUSIC_LOOP_ONCE);
}

// Without the sound flag nothing may reach the audio system, which is not
// installed in this test at all.
TEST(MusicWithoutSound, EveryCallIsHarmless)
{
	qvf_flags &= ~QVF_FLAG_SOUND;
	EXPECT_FALSE(qvf_play_music("data/music/theme.ogg"));
	// The refused song must not leave the state at LOADING, as no loader runs to end it.
	EXPECT_EQ(qvf_get_music_state(), QVF_MUSIC_STATE_STOPPED);
	EXPECT_FALSE(qvf_stop_music());
	EXPECT_FALSE(qvf_pause_music());
	EXPECT_FALSE(qvf_resume_music());
	EXPECT_EQ(qvf_get_music_state(), QVF_MUSIC_STATE_STOPPED);
	qvf_fade_out_music(1.0f);
	qvf_set_music_volume(0.5f);
	// The volume is kept even with no stream to apply it to.
	EXPECT_FLOAT_EQ(qvf_get_music_volume(), 0.5f);
	qvf_set_new_music_volume(0.25f);
	// The volume for the next song waits until a song starts, so the current one stays at 0.5.
	EXPECT_FLOAT_EQ(qvf_get_music_volume(), 0.5f);
	// The volume is global, so it goes back to full for tests that run later in this process.
	qvf_set_music_volume(1.0f);
	// Shutting down must also work when no loader thread is there to join.
	qvf_shutdown_music();
	EXPECT_EQ(qvf_stream, nullptr);
	EXPECT_EQ(qvf_music_thread, nullptr);
}

} // namespace
