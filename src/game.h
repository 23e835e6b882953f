// The game record: one record, `sk_game`, holding the mode and its rules, the
// board's spaces, the players, the power-up bag, the sprites, and the fields
// of level changes and of the SCENE mode; the types of all of them; and the
// rules each mode sets. Every layer reads it. The menus choose a game through
// the play layer (play.h), which sets the game up from their choices; play,
// the scenes and the tutorial change it as the game runs. Beside each group
// of fields stands who writes it, when, and what reads it. Only the main
// thread touches it: an upload takes its arguments from a record of its own
// (leaderboards.h), which the end of a game fills from this one.
#ifndef SK_GAME_H
#define SK_GAME_H

#include <allegro5/allegro.h>
#include <stdbool.h>

#include "layout.h"
#include "qvf/rng.h"

/* One board space. */

#define SK_SPACE_FLAG_POWERUP 4
#define SK_SPACE_FLAG_DANGER  8
#define SK_SPACE_FLAG_BLOCKED 16

// How a space is shown this tick (its display state).
#define SK_SPACE_DISPLAY_OUT_OF_REACH 0
#define SK_SPACE_DISPLAY_IN_REACH     2
#define SK_SPACE_DISPLAY_EMPTY        3 // empty, or the idle player's own space

// One board space. letter: 'A'-'Z' a tile, ' ' empty, '@' Home, '?' Light
// Bulb, '!' Health Box, '_' Hourglass, '0' destroyed by a hazard.
typedef struct SK_BOARD_SPACE
{
	char letter;
	int display_state; // SK_SPACE_DISPLAY_*
	ALLEGRO_COLOR tint;
	bool hazard_aimed; // a hazard sits on or aims at this space
	int flags;         // SK_SPACE_FLAG_*
} SK_BOARD_SPACE;

/* Sprites. */

// Sprite types.
#define SK_SPRITE_TYPE_PLAYER            0
#define SK_SPRITE_TYPE_BOMB              1
#define SK_SPRITE_TYPE_LASER             2
#define SK_SPRITE_TYPE_POWERUP_HEALTH    3
#define SK_SPRITE_TYPE_POWERUP_GURU      4
#define SK_SPRITE_TYPE_POWERUP_HOURGLASS 5
#define SK_SPRITE_TYPE_UNUSED            6 // no behaviour; nothing creates it
#define SK_SPRITE_TYPE_SPIKE             7
#define SK_SPRITE_TYPE_TEXT              8

#define SK_MAX_SPRITES 64

// The avatar's poses, its sprite's state: each but the idle pose lasts 30
// ticks and returns to idle (a fidget's first half goes on to its second); an
// idle avatar fidgets now and then. Whoever sets a pose sets its tick to 0.
#define SK_AVATAR_POSE_IDLE         0
#define SK_AVATAR_POSE_HURT         1 // a hazard's hit
#define SK_AVATAR_POSE_PLEASED      2 // an "Amazing Word!"
#define SK_AVATAR_POSE_SAD          3 // an invalid word
#define SK_AVATAR_POSE_FIDGET_UP    4
#define SK_AVATAR_POSE_FIDGET_DOWN  5
#define SK_AVATAR_POSE_FIDGET_LEFT  6
#define SK_AVATAR_POSE_FIDGET_RIGHT 7
#define SK_AVATAR_POSES             8 // a state past the last is drawn as none

// The collision box type belongs to the framework's collision module; sprites
// only hold a pointer to one.
struct QVF_COLLISION_OBJECT;

// A moving object on the board: the avatar, a hazard, a power-up or an effect.
// x and y are board pixels (48 per space), z the height (negative is up).
typedef struct SK_SPRITE
{
	int type;  // SK_SPRITE_TYPE_*
	int state; // per type: avatar pose, laser direction, falling/landed, bob phase
	float x, y;
	float z;
	float angle; // Hourglass swing
	float vx, vy;
	float vz;
	float spare;        // kept for the interface: nothing reads it (the Hourglass placement clears it)
	float depth_offset; // added to y for the drawing order
	int aux;            // per type: hurt ticks, fuse, laser age, power-up space index
	struct QVF_COLLISION_OBJECT *collision; // owned by the slot
	int tick;
	float pulse; // bomb pulse phase
	bool active;
	int hold; // laser held in place; Hourglass swing direction
} SK_SPRITE;

// The depth-sorted draw list: room for the avatar and all 64 slots.
typedef struct SK_SPRITE_LIST
{
	SK_SPRITE *sprite[SK_MAX_SPRITES + 1];
	int count;
} SK_SPRITE_LIST;

/* The game. */

// Game types, the value of the mode field.
#define SK_GAME_TYPE_STORY  0
#define SK_GAME_TYPE_CASUAL 1
#define SK_GAME_TYPE_PUZZLE 2
#define SK_GAME_TYPE_GURU   3
#define SK_GAME_TYPE_MUSIC  4
#define SK_GAME_TYPE_PARTY  5
#define SK_GAME_TYPES       6
// The rule sets, game types 0 to SK_RANKED_GAME_TYPES - 1 (STORY, CASUAL,
// PUZZLE and GURU): each keeps a high score and a best word on the profile,
// has leaderboards and a tutorial of its own.
#define SK_RANKED_GAME_TYPES 4
// A further multiplayer mode that nothing sets yet (the multiplayer menu's
// SOCIAL does nothing): the level list's BACK treats it as PARTY.
#define SK_GAME_TYPE_SOCIAL 6

// The name each game type is shown by: "STORY", "CASUAL", "PUZZLE", "GURU",
// "SCENE" and "PARTY".
extern const char *const sk_game_type_name[SK_GAME_TYPES];

// Player power flags; also the power-up kinds of the bag, with the Health
// Box, which gives the player no flag (it refills life at once).
#define SK_POWER_GURU         1
#define SK_POWER_HOURGLASS    16
#define SK_POWERUP_HEALTH_BOX 2

// Player move states.
#define SK_PLAYER_STATE_IDLE    0
#define SK_PLAYER_STATE_HOP     1
#define SK_PLAYER_STATE_DROP_IN 2
#define SK_PLAYER_STATE_FLY_OFF 3

#define SK_MAX_PLAYERS   16
#define SK_MAX_MOVES     64
#define SK_MAX_WORDS     1024 // the words a game lists for a player; a full list takes no more
#define SK_MAX_TOP_WORDS 6    // the best words of a game, best first

// Levels 1 to SK_STORY_LEVELS are STORY's (and the main levels of the other
// modes), the rest up to SK_LEVELS the bonus levels. Each level is
// SK_PROGRESS_PER_LEVEL progress points: a game starting at level n starts
// with (n - 1) times as many, and the progress meter shows the share of the
// level reached.
#define SK_STORY_LEVELS       10
#define SK_LEVELS             16
#define SK_PROGRESS_PER_LEVEL 150

// One queued move: the pointer position (virtual pixels) and the target space.
typedef struct SK_PLAYER_MOVE
{
	int pointer_x, pointer_y;
	int column, row;
} SK_PLAYER_MOVE;

// One player. Every set-up (sk_game_initialize, play.cpp) starts the players
// afresh, all zero, but for what the menus chose (the profile and the level to
// start at) and, for a continue, whether the tutorial ran; it then sets the
// first player's starting values. The groups below say who writes the fields
// after that.
typedef struct SK_PLAYER
{
	// The profile: chosen by the menus (sk_game_choose_profile,
	// sk_game_add_party_player); read wherever statistics and awards count.
	// tutorial_seen: cleared by a new game, set by the tutorial (tutorial.cpp).
	int profile; // index into sk_profiles
	bool tutorial_seen;
	// The avatar and its space: moved by the player's moves and landings
	// (player.cpp) and the tutorial's lessons (tutorial.cpp); its pose set by
	// words and hazards' hits (player.cpp, hazard.cpp) and ticked with the
	// sprites (sprite.cpp); drawn by the play screen (screen.cpp).
	SK_SPRITE avatar;
	int x, y; // the player's space (column, row)
	// The input: cursor, hover, highlight, move queue and touch written by the
	// player's input every tick (player_input.cpp); the queue emptied by the
	// moves (player.cpp). The cursor is also cleared when a game ends
	// (game_end.cpp) and placed by the tutorial; the latch is also set by a
	// set-up, an exchange (player.cpp), the tutorial and menus that close on a
	// click (sk_game_player_latch_release). Read by the moves, the play screen
	// and the tutorial.
	int cursor_x, cursor_y; // -1 when none
	int hover_x, hover_y;   // -1 when none
	bool highlight;
	SK_PLAYER_MOVE move_queue[SK_MAX_MOVES];
	int move_count;
	bool latch;
	bool touch_held;
	int touch_index;
	// The level to start at: chosen by the menus (sk_game_choose_start_level,
	// sk_game_prepare_retry) and the SCENE mode's track buttons
	// (music_mode.cpp); read by the set-up.
	int start_level;
	// The game's progress, words and meters: written by the player's moves,
	// words, meters and level advance (player.cpp), hazards' hits on the life
	// (hazard.cpp), the tutorial's lessons, the scenes, which hold the life at
	// 0 behind them (cinema_state.cpp), the SCENE mode's run through its
	// levels (music_mode.cpp) and the end's PUZZLE charge (player.cpp). Read
	// by the play screen, the awards, the end of a game and its upload.
	int level;    // 1 to SK_LEVELS
	int progress; // compared unsigned
	int score;
	float life; // 0-100
	int words_exchanged;
	char word[256]; // the word in hand, capitals; a Q tile adds "QU"
	int word_length;
	bool valid;
	int words[SK_MAX_WORDS]; // dictionary entries exchanged this game
	int words_count;
	int words_list_timer;
	int top_words[SK_MAX_TOP_WORDS];
	int top_words_count;
	int top_insert_timer, top_insert_position, top_inserted_word;
	int reach;       // a space is in reach when both distances are below it
	int power_flags; // SK_POWER_*
	int move_state;  // SK_PLAYER_STATE_*
	int reach_counter;
	bool dead;
	float hourglass_overlay;
	int words_this_level;
	float shown_life;
	int shown_progress;
	bool progress_rising;
} SK_PLAYER;

// The Light Bulb overlay's phases.
#define SK_GURU_FADING_IN  2
#define SK_GURU_FADING_OUT 3

// Ticks of a level change, over which the scenery fades from the level left
// to the next one (the SCENE mode's track changes too).
#define SK_LEVEL_TRANSITION_TICKS 240

// The ways a game is set up (sk_game_initialize), which the loading of its
// level follows (sk_load_level, where a level advance loads as a new game).
#define SK_GAME_START_NEW      0 // a new game: enters play or the SCENE mode
#define SK_GAME_START_INTRO    1 // a new STORY game before its intro scene
#define SK_GAME_START_CONTINUE 2 // on after a scene, a RETRY or the tutorial

// The running game. Every set-up (sk_game_initialize, play.cpp) starts it
// afresh, all zero as in a program just started, keeping only the menus'
// choices for the game: the mode, the party count, each player's profile and
// start level, and the two retry flags; a continue keeps the board as well.
// A field added here is so cleared by every set-up unless it is made one of
// those.
typedef struct SK_GAME
{
	// The game type: chosen by the menus (sk_game_choose_mode). Read
	// everywhere.
	int mode; // SK_GAME_TYPE_*
	// The board: letters drawn by the board (board.cpp) at set-up, in the
	// RETRY sweep (play.cpp) and at every refill; taken and put back by the
	// player (player.cpp), struck by hazards (hazard.cpp), laid out by the
	// tutorial (tutorial.cpp), emptied under the avatar flying off (player.cpp)
	// and under the sprites bursting at the STORY end (sprite_slot.cpp). Flags,
	// display states and tints are set every tick by the board and the
	// sprites. Drawn by the play screen (screen.cpp).
	SK_BOARD_SPACE board[SK_BOARD_SPACES][SK_BOARD_SPACES]; // by row, then column
	// The players (SK_PLAYER above); every mode but PARTY uses the first only.
	SK_PLAYER player[SK_MAX_PLAYERS];
	// The power-ups to come: filled at set-up (play.cpp) and drawn from by
	// the letter draws (board.cpp).
	int powerup_bag[32]; // power-up kinds still to come
	int powerup_bag_count;
	int powerup_countdown; // letters to draw before the next power-up
	int powerup_pool;      // randomness left to spread over countdowns
	// Ticks to the next hazard: set at set-up (play.cpp), counted down by the
	// hazards (hazard.cpp).
	int hazard_timer;
	// The sprite slots and the draw list: made ready at set-up and freed when
	// the game is left (play.cpp); taken by power-ups (board.cpp), hazards
	// (hazard.cpp) and the tutorial's laser (tutorial.cpp); ticked, and the
	// draw list rebuilt, by the sprites (sprite.cpp); burst at the STORY end
	// (sprite_slot.cpp). Drawn by the play screen.
	SK_SPRITE sprite[SK_MAX_SPRITES];
	SK_SPRITE_LIST draw_list;
	// The STORY game reached its end: cleared at set-up, set when the last
	// level's meter fills (player.cpp); read by the STORY end (tally.cpp) and
	// the awards.
	bool story_won;
	// The retry flags: set by RETRY, PLAY AGAIN and the tutorial's end
	// (sk_game_prepare_retry, sk_game_start_again), cleared for a game the
	// menus chose (sk_game_start_chosen) and after the intro or retry scene
	// (cinema_state.cpp). Read and then cleared by the set-up: level_retried
	// keeps the level's song playing, retry_sweep sweeps a new board in.
	bool level_retried;
	bool retry_sweep;
	// The Light Bulb overlay: started by landing on a Light Bulb, ended by an
	// exchange or the STORY end, moved every tick (player.cpp); cleared at
	// set-up (play.cpp); drawn by the play screen.
	bool guru_shown;
	float guru_angle, guru_speed, guru_speed_step;
	float guru_x, guru_y;
	int guru_phase;        // SK_GURU_FADING_IN or SK_GURU_FADING_OUT
	int guru_fade_counter; // 0-30
	ALLEGRO_COLOR guru_color;
	// The mode's rules: set at set-up from the mode (sk_game_setup_type); a
	// first game's tutorial turns the life and progress rules off while it
	// teaches (player.cpp). Read by play and the play screen.
	bool rule_powerups;
	bool rule_hazards;
	bool rule_life;
	bool rule_progress;
	bool rule_invalid_penalty;
	// Ticks left of a level change (up to SK_LEVEL_TRANSITION_TICKS): set by a
	// level advance (player.cpp) and the SCENE mode's next level
	// (music_mode.cpp), cleared at set-up and counted down by the play tick
	// (play.cpp) and the SCENE mode. Read by the play screen and the scenery's
	// drawing (scenery_renderer.cpp, scenery_cover.cpp).
	int level_transition_timer;
	// The SCENE mode's song and fade: reset at set-up (play.cpp), run and read
	// by the SCENE mode alone (music_mode.cpp).
	double music_position, previous_music_position, music_length;
	bool fast_forward;
	float end_fade;
	bool music_ending;
	bool song_end_counted; // the end of a song that stopped by itself was acted on
	// Where the play screen right-aligns its word lists: the screen's right
	// edge from set-up on (play.cpp); read by the play screen.
	float word_list_x;
	// Levels whose meter filled and that wait to be loaded: cleared at set-up
	// (play.cpp), counted up and down by the player's level advance
	// (player.cpp).
	int pending_level_advances;
	// What the end of a game keeps, written when the tally asks
	// (sk_game_note_best_word, sk_game_charge_unused_tiles, player.cpp): the
	// best word, which the end menus show (game_over.cpp), and PUZZLE's unused
	// tiles, which the game's own upload sends (leaderboards.cpp).
	int best_word;
	int leftover_tiles;
	// The RETRY sweep's step: set at set-up and stepped by the play tick
	// (play.cpp) alone.
	int sweep_counter; // -1 when no sweep runs, else 0-29
	// The letter draws' generator: seeded at set-up (play.cpp), drawn from by
	// the board (board.cpp).
	QVF_RNG_STATE letter_rng;
	// PARTY: the players gathered, counted by the menus
	// (sk_game_choose_single_player, sk_game_begin_party,
	// sk_game_add_party_player) and read by the level list and the turns
	// (player.cpp); whose turn it is (0 outside PARTY), from 0 at set-up
	// (play.cpp), passed on by the player (player.cpp) and read by the play
	// screen.
	int party_count;
	int current_player;
} SK_GAME;

extern SK_GAME sk_game;

// Sets the rule flags from the mode.
void sk_game_setup_type(void);

// The tutorial's current step; -1 when none runs. Play starts a tutorial and
// the tutorial moves it on.
extern int sk_tutorial_step;
// Where play starts a tutorial: the general lesson's first step, for a
// profile that has not seen it, or else the first step of the lesson of the
// game's rule set.
#define SK_TUTORIAL_STEP_GENERAL 0
#define SK_TUTORIAL_STEP_RULES   14

#endif
