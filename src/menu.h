// The menus' slots: 64 numbered slots of which one is current, the GUI driver
// that draws every caption character on its own letter tile, and the
// per-tick menu input with its hover sparkles. Each menu's items live with the
// menu's own module; front_end.h builds the menus that never change.
#ifndef SK_MENU_H
#define SK_MENU_H

#include <allegro5/allegro.h>
#include <stdbool.h>

#include "qvf/gui.h"

#define SK_MENU_MAIN                0
#define SK_MENU_PLAY                1
#define SK_MENU_PLAY_NEW            2
#define SK_MENU_PROFILES            3
#define SK_MENU_PROFILE             4
#define SK_MENU_AWARDS              5
#define SK_MENU_PLAY_SELECT         6
#define SK_MENU_PLAY_MODE           7
#define SK_MENU_LEADERBOARDS        8
#define SK_MENU_GAME_OVER           10
#define SK_MENU_GAME_PAUSED         11
#define SK_MENU_OPTIONS             12
#define SK_MENU_GAME_PAUSED_EXIT    13
#define SK_MENU_MAIN_QUIT           14
#define SK_MENU_GAME_DONE           15
#define SK_MENU_OVERLAY_PAUSED      16
#define SK_MENU_TUTORIAL_SKIP       17
#define SK_MENU_PROFILE_HIGH_SCORES 18
#define SK_MENU_PROFILE_STATS       19
#define SK_MENU_PROFILE_DELETE      20
#define SK_MENU_OVERLAY             21
#define SK_MENU_UPLOAD_FAILED       23
#define SK_MENU_DOWNLOAD_FAILED     24
#define SK_MENU_OVERLAY_MUSIC       25
#define SK_MENU_PROFILE_UNLOCK      26
#define SK_MENU_GAME                28
#define SK_MENU_UPLOAD              29
#define SK_MENU_GAME_PLAYERS        30
#define SK_MENU_GAME_MULTIPLAYER    31
#define SK_MENU_PARTY_PLAY          32
#define SK_MENU_NONE                63
#define SK_MAX_MENUS                64

// Tile sizes: captions in the 14-pixel font get small tiles, all others big.
#define SK_MENU_SMALL_TILE 24
#define SK_MENU_BIG_TILE   32

extern QVF_GUI *sk_menu[SK_MAX_MENUS];
extern int sk_current_menu;
extern int sk_last_menu;
// The menu that was current when the window-close menu was put over a frozen
// page or scene (the credits, the SCENE mode): KEEP PLAYING shows it again
// with the page. -1 when none waits.
extern int sk_paused_menu;
extern int sk_last_item;
extern bool sk_mouse_clicked;
extern QVF_GUI_DRIVER sk_gui_driver;
extern const ALLEGRO_USTR *sk_menu_ustr;
extern char sk_menu_ustr_buffer[256];

void sk_set_menu_driver(void);
int sk_menu_get_element_characters(const char *text);
// The same for a caption held as a string of the platform's; kept for the
// interface, nothing calls it.
int sk_menu_get_element_characters_u(const ALLEGRO_USTR *ustr);
// The bytes of a caption's first `tiles` tiles, counted as the driver counts
// them (whole characters; an escape pair is one tile; a backslash that ends
// the caption gives no tile and is left out).
int sk_menu_get_element_prefix_size(const char *text, int tiles);
float sk_menu_get_element_width(QVF_GUI_ELEMENT *element);
float sk_menu_get_element_height(QVF_GUI_ELEMENT *element);
void sk_menu_render_element(QVF_GUI *gui, int index, bool hover);

// Makes menu id current with nothing selected and clears the sparkles. An
// empty slot (a menu that could not be built) is never made current: the
// menu shown stays, and false is returned.
bool sk_select_menu(int id);
void sk_title_process_menu(void);
void sk_title_render_menu(void);
// Draws text on the line under the menu where the selection's description
// shows.
void sk_title_render_menu_line(const char *text);
// The current menu over the screen drawn so far, dimmed by half: a menu
// standing over a frozen game or scene.
void sk_title_render_menu_dimmed(void);

// Installs the driver, clears its character buffer and puts an empty menu in
// the slot of no menu (SK_MENU_NONE); false when that menu cannot be made.
bool sk_start_menus(void);

// Shows menu id for a leaderboard result taken on the title; while the
// REALLY QUIT? prompt is up it stays, and its NO leads to that menu.
void sk_title_show_result_menu(int id);

// Puts a freshly built menu into slot id, centred between top and the
// screen's bottom, replacing (and freeing) the menu there. When the build
// failed (`built` false or no menu) the new menu is freed instead and the slot
// keeps what it held, so a menu that failed to build is never shown; false
// then.
bool sk_replace_menu(int id, QVF_GUI *gui, bool built, float top);

// Appends a caption centred on x 320 in black: big tiles unless `small`, with
// an optional description; false when it cannot be added.
bool sk_add_menu_item(
	QVF_GUI *gui, QVF_GUI_ELEMENT_PROC proc, const char *text, bool small, int y, int flags, const char *description);

#endif
