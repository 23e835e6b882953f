// Award rules and their announcements.
#include "award.h"

#include <strings.h>

#include "assets.h"
#include "dictionary.h"
#include "game.h"
#include "message.h"

// The main characters of "Crumbo", the film the Big Fan award asks for.
static const char *const sk_big_fan_words[] = { "BISCUIT", "MUFFIN", "PICKLE", "WAFFLE", "NOODLE", "PRETZEL" };
static const char *const sk_foul_mouth_words[] = { "FUCK", "SHIT", "DAMN", "HELL" };

typedef struct SK_AWARD_INFO
{
	int award;
	const char *message;
} SK_AWARD_INFO;

static const SK_AWARD_INFO sk_award_info[] = {
	{ SK_AWARD_ENLIGHTENED, "Enlightened Award" },
	{ SK_AWARD_MARATHON, "Marathon Award" },
	{ SK_AWARD_HUNDRED, "Hundred Award" },
	{ SK_AWARD_DEDICATION, "Dedication Award" },
	{ SK_AWARD_STRIDE, "Stride Award" },
	{ SK_AWARD_QUICKIE, "Quickie Award" },
	{ SK_AWARD_LOSER, "Loser Award" },
	{ SK_AWARD_ALL_CLEAR, "All Clear Award" },
	{ SK_AWARD_BIG_FAN, "Big Fan Award" },
	{ SK_AWARD_FOUL_MOUTH, "Foul Mouth Award" },
};

static const char *sk_award_message(int award)
{
	for(const SK_AWARD_INFO &info : sk_award_info)
	{
		if(info.award == award)
		{
			return info.message;
		}
	}
	return NULL;
}

static bool sk_word_is_listed(int entry, const char *const *list, int list_count)
{
	if(!sk_dictionary || entry < 0 || entry >= sk_dictionary->count || !sk_dictionary->entries[entry].word)
	{
		return false;
	}
	for(int j = 0; j < list_count; j++)
	{
		if(strcasecmp(sk_dictionary->entries[entry].word, list[j]) == 0)
		{
			return true;
		}
	}
	return false;
}

// A running count of the first player's words that are on one award's list,
// so that the check after each word looks only at the words added since the
// last one. It belongs to one game of one profile (every game set-up raises
// the games played) and one word list; words that do not continue the ones it
// counted start it again from the first word.
typedef struct SK_WORD_TALLY
{
	const SK_PROFILE *profile;
	int games_played;
	const SK_DICTIONARY *dictionary;
	int counted; // the game's words looked at so far
	int first_entry, last_entry;
	int found;
} SK_WORD_TALLY;

static SK_WORD_TALLY sk_big_fan_tally, sk_foul_mouth_tally;

static bool sk_tally_continues(
	const SK_WORD_TALLY *tally, const SK_PROFILE *profile, const SK_PLAYER *player, int count)
{
	if(tally->profile != profile || tally->games_played != profile->games_played || tally->dictionary != sk_dictionary
		|| tally->counted > count)
	{
		return false;
	}
	return tally->counted == 0
		|| (player->words[0] == tally->first_entry && player->words[tally->counted - 1] == tally->last_entry);
}

// How many of the first player's words this game are on the list; repeats
// count each time.
static int sk_count_listed_words(
	SK_WORD_TALLY *tally, const SK_PROFILE *profile, const char *const *list, int list_count)
{
	const SK_PLAYER *player = &sk_game.player[0];
	int count = player->words_count;
	int room = (int)(sizeof(player->words) / sizeof(player->words[0]));
	count = count < 0 ? 0 : count > room ? room : count;
	if(!sk_tally_continues(tally, profile, player, count))
	{
		tally->profile = profile;
		tally->games_played = profile->games_played;
		tally->dictionary = sk_dictionary;
		tally->counted = 0;
		tally->found = 0;
	}
	for(int i = tally->counted; i < count; i++)
	{
		tally->found += sk_word_is_listed(player->words[i], list, list_count);
	}
	tally->counted = count;
	if(count > 0)
	{
		tally->first_entry = player->words[0];
		tally->last_entry = player->words[count - 1];
	}
	return tally->found;
}

// The hand is empty and every space but the one the player stands on is empty.
static bool sk_board_all_clear(void)
{
	const SK_PLAYER *player = &sk_game.player[0];
	if(player->word[0] != 0)
	{
		return false;
	}
	for(int row = 0; row < SK_BOARD_SPACES; row++)
	{
		for(int column = 0; column < SK_BOARD_SPACES; column++)
		{
			if((column != player->x || row != player->y) && sk_game.board[row][column].letter != ' ')
			{
				return false;
			}
		}
	}
	return true;
}

static bool sk_award_rule(const SK_PROFILE *profile, int award)
{
	const SK_PLAYER *player = &sk_game.player[0];
	switch(award)
	{
	case SK_AWARD_ENLIGHTENED: return sk_game.story_won;
	case SK_AWARD_MARATHON: return sk_game.story_won && player->start_level == 1;
	case SK_AWARD_HUNDRED: return player->words_count > 99;
	case SK_AWARD_DEDICATION: return profile->games_played > 99;
	case SK_AWARD_STRIDE: return player->words_this_level > 29;
	case SK_AWARD_QUICKIE: return player->words_this_level <= 9;
	case SK_AWARD_LOSER: return player->words_count <= 0;
	case SK_AWARD_ALL_CLEAR: return sk_board_all_clear();
	case SK_AWARD_BIG_FAN: return sk_count_listed_words(&sk_big_fan_tally, profile, sk_big_fan_words, 6) > 5;
	case SK_AWARD_FOUL_MOUTH: return sk_count_listed_words(&sk_foul_mouth_tally, profile, sk_foul_mouth_words, 4) > 3;
	}
	return false;
}

// The notice drops in on whatever screen is shown.
static void sk_announce_award(int award, const char *message)
{
	sk_add_message(&sk_award_messages, SK_MESSAGE_TYPE_AWARD, message, sk_font[SK_FONT_MEDIUM], award);
}

void sk_award_logic(SK_PROFILE *profile, int award)
{
	const char *message = sk_award_message(award);
	if(!profile || !message)
	{
		return;
	}
	// 1. Given once per profile.
	if(profile->awards & award)
	{
		return;
	}
	// 2. The rule, then the bit and the notice.
	if(sk_award_rule(profile, award))
	{
		profile->awards |= award;
		sk_announce_award(award, message);
	}
}
