// The play screen's figures and layouts that need no display: the moves-left
// figure, cutting list words to width, the two word lists' rows, and the
// scenery tick's rings and backdrop motion, and the rings drawn into a memory
// bitmap.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <algorithm>
#include <string.h>

#include "game.h"
#include "level.h"
#include "particle.h"
#include "qvf/font.h"
#include "scenery.h"
#include "scenery_renderer.h"
#include "screen.h"
#include "support/screen_world.h"

namespace
{

TEST(MovesLeft, SmallestCountThatEmptiesTheMeter)
{
	struct
	{
		float life, drain;
		int moves;
	} cases[] = {
		{ 100.0f, 2.0f, 50 }, // exactly 50 hops of 2
		{ 99.0f, 2.0f, 50 },  // the last hop takes what is left
		{ 10.0f, 1.8f, 6 },   // 5 hops leave 1.0, the 6th empties it
		{ 1.8f, 1.8f, 1 },
		{ 0.5f, 3.8f, 1 }, // never fewer than one
		{ 50.0f, 3.8f, 14 },
	};
	for(const auto &c : cases)
		EXPECT_EQ(sk_game_moves_left(c.life, c.drain), c.moves) << c.life << " / " << c.drain;
}

TEST(MovesLeft, NoFigureWithoutDrain)
{
	EXPECT_EQ(sk_game_moves_left(50.0f, 0.0f), -1);
	EXPECT_EQ(sk_game_moves_left(50.0f, -1.0f), -1);
}

// A font measured without pictures: every glyph 10 pixels wide, no adjust,
// so a text measures 10 per character plus the 2 the framework adds.
class Truncate : public ::testing::Test
{
  protected:
	QVF_FONT font;
	void SetUp() override
	{
		memset(&font, 0, sizeof(font));
		font.scale = 1.0f;
		for(int i = 0; i < 256; i++)
			font.glyph[i].width = 10;
	}
};

TEST_F(Truncate, CutsToWidthAndAddsDots)
{
	struct
	{
		const char *text;
		float width;
		const char *result;
		bool cut;
	} cases[] = {
		{ "SKIM", 192, "SKIM", false },
		{ "ABCDEFGHIJKLMNOPQRS", 192, "ABCDEFGHIJKLMNOPQRS", false },    // 19 letters: 192 exactly
		{ "ABCDEFGHIJKLMNOPQRST", 192, "ABCDEFGHIJKLMNOPQRS...", true }, // may pass the width by the dots
		{ "WORD", 30, "WO...", true },
		{ "WORD", 1, "...", true }, // nothing fits: only the dots
		{ "", 1, "", false },
	};
	for(const auto &c : cases)
	{
		char buffer[64];
		strcpy(buffer, c.text);
		EXPECT_EQ(sk_truncate_text(&font, buffer, sizeof(buffer), c.width), c.cut) << c.text;
		EXPECT_STREQ(buffer, c.result) << c.text;
	}
}

TEST_F(Truncate, DotsNeverPassTheBuffer)
{
	// Glyphs that measure nothing keep every character but the first cut one;
	// the dots must still fit in the buffer.
	for(int i = 0; i < 256; i++)
		font.glyph[i].width = 0;
	font.glyph['X'].width = 1000;
	char buffer[8];
	memset(buffer, 'A', sizeof(buffer));
	buffer[6] = 'X';
	buffer[7] = '\0';
	EXPECT_TRUE(sk_truncate_text(&font, buffer, sizeof(buffer), 192));
	EXPECT_STREQ(buffer, "AAAA...");

	char unterminated[6];
	memset(unterminated, 'X', sizeof(unterminated));
	EXPECT_TRUE(sk_truncate_text(&font, unterminated, sizeof(unterminated), 192));
	EXPECT_STREQ(unterminated, "...");
}

class WordLists : public ::testing::Test
{
  protected:
	SK_PLAYER player;
	SK_WORD_LIST_ROW row[SK_WORD_LIST_ROWS];
	void SetUp() override
	{
		memset(&player, 0, sizeof(player));
		memset(row, 0, sizeof(row));
	}
	void words(int count)
	{
		player.words_count = count;
		for(int i = 0; i < count; i++)
			player.words[i] = 100 + i;
	}
	void top(int count)
	{
		player.top_words_count = count;
		for(int i = 0; i < count; i++)
			player.top_words[i] = 200 + i;
	}
};

TEST_F(WordLists, TopWordsAtRestShowFiveOfSix)
{
	top(6);
	ASSERT_EQ(sk_game_layout_top_words(&player, row), 5);
	for(int i = 0; i < 5; i++)
	{
		EXPECT_EQ(row[i].word, 200 + i);
		EXPECT_FLOAT_EQ(row[i].y, 96.0f + 24 * i);
		EXPECT_FLOAT_EQ(row[i].alpha, 1.0f);
	}
	top(2);
	EXPECT_EQ(sk_game_layout_top_words(&player, row), 2);
	top(0);
	EXPECT_EQ(sk_game_layout_top_words(&player, row), 0);
}

TEST_F(WordLists, TopWordsInsertFadesInAndSlidesTheRestDown)
{
	top(6);
	player.top_insert_timer = 12;
	player.top_insert_position = 2;
	ASSERT_EQ(sk_game_layout_top_words(&player, row), 6);
	struct
	{
		float y, alpha;
	} expected[6] = {
		{ 96, 1 },
		{ 120, 1 },
		{ 144, 0.5f },
		{ 168 - 12, 1 },
		{ 192 - 12, 1 },
		{ 216 - 12, 0.5f },
	};
	for(int i = 0; i < 6; i++)
	{
		EXPECT_FLOAT_EQ(row[i].y, expected[i].y) << i;
		EXPECT_FLOAT_EQ(row[i].alpha, expected[i].alpha) << i;
	}
	// An insert at the end has nothing below it.
	top(3);
	player.top_insert_timer = 24;
	player.top_insert_position = 2;
	ASSERT_EQ(sk_game_layout_top_words(&player, row), 3);
	EXPECT_FLOAT_EQ(row[2].y, 144);
	EXPECT_FLOAT_EQ(row[2].alpha, 0);
}

TEST_F(WordLists, TopWordsCountOutOfRangeStaysInTheList)
{
	player.top_words_count = 99;
	player.top_insert_timer = 5;
	EXPECT_EQ(sk_game_layout_top_words(&player, row), 6);
	player.top_words_count = -3;
	EXPECT_EQ(sk_game_layout_top_words(&player, row), 0);
}

TEST_F(WordLists, RecentWordsShowTheLastSixOldestFirst)
{
	words(9);
	ASSERT_EQ(sk_game_layout_recent_words(&player, row), 6);
	for(int j = 0; j < 6; j++)
	{
		EXPECT_EQ(row[j].word, 103 + j);
		EXPECT_FLOAT_EQ(row[j].y, 264.0f + 24 * j);
		EXPECT_FLOAT_EQ(row[j].alpha, 1.0f);
	}
}

TEST_F(WordLists, RecentWordsFewWordsNewestFadesIn)
{
	words(3);
	player.words_list_timer = 18;
	ASSERT_EQ(sk_game_layout_recent_words(&player, row), 3);
	EXPECT_EQ(row[0].word, 100);
	EXPECT_FLOAT_EQ(row[0].alpha, 1.0f);
	EXPECT_EQ(row[2].word, 102);
	EXPECT_FLOAT_EQ(row[2].y, 312.0f);
	EXPECT_FLOAT_EQ(row[2].alpha, 0.25f);
}

TEST_F(WordLists, SeventhWordScrollsTheListUpByOneRow)
{
	words(7);
	struct
	{
		int timer;
		float first_y, first_alpha, last_alpha;
	} cases[] = {
		{ 24, 264, 1, 0 }, // starts where the six stood, the newest unseen
		{ 12, 252, 0.5f, 0.5f },
		{ 1, 241, 1 / 24.0f, 23 / 24.0f },
	};
	for(const auto &c : cases)
	{
		player.words_list_timer = c.timer;
		ASSERT_EQ(sk_game_layout_recent_words(&player, row), 7);
		EXPECT_EQ(row[0].word, 100);
		EXPECT_EQ(row[6].word, 106);
		EXPECT_FLOAT_EQ(row[0].y, c.first_y);
		EXPECT_FLOAT_EQ(row[6].y, c.first_y + 144);
		EXPECT_FLOAT_EQ(row[0].alpha, c.first_alpha);
		EXPECT_FLOAT_EQ(row[3].alpha, 1.0f);
		EXPECT_FLOAT_EQ(row[6].alpha, c.last_alpha);
	}
	player.words_list_timer = 0;
	ASSERT_EQ(sk_game_layout_recent_words(&player, row), 6);
	EXPECT_EQ(row[0].word, 101);
}

// The scenery tick on a level of four 64-wide strips.
class Scenery : public ::testing::Test
{
  protected:
	ALLEGRO_BITMAP *texture = (ALLEGRO_BITMAP *)&texture; // never drawn
	void SetUp() override
	{
		sk_clear_cached_shapes(0);
		sk_clear_cached_shapes(1);
		memset(&sk_game, 0, sizeof(sk_game));
		memset(sk_level, 0, sizeof(sk_level));
		memset(sk_bg_shape, 0, sizeof(sk_bg_shape));
		memset(sk_fg_shape, 0, sizeof(sk_fg_shape));
		sk_current_bg_shape = sk_current_fg_shape = 0;
		sk_game.player[0].level = 1;
		for(int i = 0; i < 4; i++)
			sk_level[0].source[i] = SK_SHAPE_SOURCE{ 64.0f * i, 0, 64, 480, 64, 480 };
		sk_level[0].source_count = 4;
		sk_level[0].shapes_bitmap = texture;
	}
	int active(const SK_SHAPE *ring)
	{
		int n = 0;
		for(int i = 0; i < SK_SHAPE_RING; i++)
			n += ring[i].active ? 1 : 0;
		return n;
	}
};

TEST_F(Scenery, RingsStayOneUnbrokenBandAcrossTheScreen)
{
	screen_world_seed_rings();
	struct
	{
		SK_SHAPE *ring;
		float threshold;
	} rings[2] = { { sk_bg_shape, -64 }, { sk_fg_shape, -32 } };
	for(int tick = 0; tick < 2000; tick++)
	{
		sk_game_process_bg();
		for(const auto &r : rings)
		{
			// Active strips by x: each one's right edge meets the next's left.
			const SK_SHAPE *strip[SK_SHAPE_RING];
			int n = 0;
			for(int i = 0; i < SK_SHAPE_RING; i++)
				if(r.ring[i].active)
					strip[n++] = &r.ring[i];
			ASSERT_GT(n, 0);
			std::sort(strip, strip + n, [](const SK_SHAPE *a, const SK_SHAPE *b) { return a->x < b->x; });
			ASSERT_LE(strip[0]->x, r.threshold) << tick;
			for(int i = 0; i + 1 < n; i++)
				ASSERT_NEAR(strip[i]->x + strip[i]->vertex[2].x, strip[i + 1]->x, 0.01f) << tick;
			ASSERT_GE(strip[n - 1]->x + strip[n - 1]->vertex[2].x, 640.0f) << tick;
			ASSERT_LT(strip[n - 1]->x, 704.0f);
		}
	}
	EXPECT_TRUE(sk_level[0].scenery_started);
	EXPECT_GE(sk_current_bg_shape, 0);
	EXPECT_LT(sk_current_bg_shape, SK_SHAPE_RING);
}

TEST_F(Scenery, NewStripJoinsTheNewestOneAndTheCursorWraps)
{
	sk_current_bg_shape = 0;
	sk_bg_shape[31] = SK_SHAPE{};
	sk_bg_shape[31].active = 1;
	sk_bg_shape[31].x = -40; // not yet past -64 after one step
	sk_bg_shape[31].speed = 1;
	sk_bg_shape[31].slope = -0.25f;
	sk_bg_shape[31].next_slope = -0.25f;
	sk_game_process_bg();
	ASSERT_TRUE(sk_bg_shape[0].active);
	EXPECT_FLOAT_EQ(sk_bg_shape[0].x, -39.0f - 64.0f);
	EXPECT_EQ(sk_current_bg_shape, 1);
}

TEST_F(Scenery, LevelWithoutStripsAttachesNothing)
{
	sk_level[0].source_count = 0;
	sk_bg_shape[5].active = 1;
	sk_bg_shape[5].x = 100;
	sk_bg_shape[5].speed = 1;
	for(int tick = 0; tick < 10; tick++)
		sk_game_process_bg();
	EXPECT_EQ(active(sk_bg_shape), 1);
	EXPECT_FLOAT_EQ(sk_bg_shape[5].x, 110);
	EXPECT_EQ(active(sk_fg_shape), 0);
	// The level change that waits for the new level's scenery must not wait
	// for ever on a level that has none.
	EXPECT_TRUE(sk_level[0].scenery_started);
}

TEST_F(Scenery, StripCountAboveTheSlotsIsCut)
{
	sk_level[0].source_count = 1000;
	for(int tick = 0; tick < 100; tick++)
		sk_game_process_bg();
	for(int i = 0; i < SK_SHAPE_RING; i++)
	{
		if(sk_bg_shape[i].active)
		{
			EXPECT_EQ(sk_bg_shape[i].texture, &sk_level[0].shapes_bitmap);
		}
	}
}

TEST_F(Scenery, BackdropsZoomAndTurnTheOldOneToo)
{
	sk_level[0].zoom_speed = 0.5f;
	sk_level[0].rotate_speed = 0.01f;
	sk_level[1].zoom_speed = 2.0f;
	sk_level[1].rotate_speed = -0.1f;
	sk_game_process_bg();
	EXPECT_FLOAT_EQ(sk_level[0].current_zoom, -0.5f);
	EXPECT_FLOAT_EQ(sk_level[0].current_angle, 0.01f);
	EXPECT_FLOAT_EQ(sk_level[1].current_zoom, 0.0f); // level 1 has no previous level

	sk_game.player[0].level = 2;
	sk_game_process_bg();
	EXPECT_FLOAT_EQ(sk_level[1].current_zoom, -2.0f);
	EXPECT_FLOAT_EQ(sk_level[1].current_angle, -0.1f);
	EXPECT_FLOAT_EQ(sk_level[0].current_zoom, -1.0f);
	EXPECT_FLOAT_EQ(sk_level[0].current_angle, 0.02f);
}

// Each ring drawn into a memory bitmap: white strips 64 wide side by side,
// the front ring in the level colour and the back ring darker.
TEST_F(Scenery, RingsSplitIntoTwoCacheListsByTexture)
{
	ASSERT_TRUE(al_init());
	ASSERT_TRUE(al_init_primitives_addon());
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS | ALLEGRO_STATE_TARGET_BITMAP);
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *screen = al_create_bitmap(640, 480);
	ALLEGRO_BITMAP *strips = al_create_bitmap(256, 480);
	ALLEGRO_BITMAP *other = al_create_bitmap(256, 480);
	ASSERT_TRUE(screen && strips && other);
	for(ALLEGRO_BITMAP *texture : { strips, other })
	{
		al_set_target_bitmap(texture);
		al_clear_to_color(al_map_rgb(255, 255, 255));
	}
	al_set_target_bitmap(screen);
	al_clear_to_color(al_map_rgba(0, 0, 0, 0));
	sk_level[0].shapes_bitmap = strips;
	sk_level[0].color = al_map_rgba_f(1, 0, 0, 1);

	for(int i = 0; i < 6; i++)
		sk_generate_shape(&sk_fg_shape[i], &sk_level[0].source[0],
			i < 2 || i == 5 ? &sk_level[0].shapes_bitmap : &other, 64.0f * i, 0, 0, 0);
	sk_generate_shape(&sk_bg_shape[7], &sk_level[0].source[0], &sk_level[0].shapes_bitmap, 448, 0, 0, 0);
	sk_game_render_bg();

	// The front ring is drawn last: slots 0, 1, 5 in list 0, slots 2-4 in list 1.
	EXPECT_EQ(sk_cached_shapes[0], 3);
	EXPECT_EQ(sk_cached_shapes[1], 3);
	EXPECT_EQ(sk_cached_shape[0][2], &sk_fg_shape[5]);
	EXPECT_EQ(sk_cached_shape[1][0], &sk_fg_shape[2]);
	unsigned char r, g, b, a;
	for(int x : { 32, 160, 352 })
	{
		al_unmap_rgba(al_get_pixel(screen, x, 240), &r, &g, &b, &a);
		EXPECT_EQ(r, 255) << x;
		EXPECT_EQ(g + b, 0) << x;
	}
	al_unmap_rgba(al_get_pixel(screen, 480, 240), &r, &g, &b, &a);
	EXPECT_NEAR(r, 191, 2) << "the back ring at three quarters";
	al_unmap_rgba(al_get_pixel(screen, 600, 240), &r, &g, &b, &a);
	EXPECT_EQ(a, 0) << "nothing beyond the strips";

	al_restore_state(&state);
	sk_level[0].shapes_bitmap = NULL;
	al_destroy_bitmap(screen);
	al_destroy_bitmap(strips);
	al_destroy_bitmap(other);
}

}
