// Native menu bar of the window (the platform's native-dialog menus), with a
// click procedure and an optional update procedure per item id.
#ifndef QVF_MENU_H
#define QVF_MENU_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

#define QVF_MAX_MENU_ITEMS 512

// Called when the item of that id is clicked; returns the caller's result.
typedef int (*QVF_MENU_PROC)(int id, void *data);
// Called on a requested refresh, to update the item of that id in its menu.
typedef void (*QVF_MENU_UPDATE_PROC)(ALLEGRO_MENU *menu, int id, void *data);

extern int qvf_current_menu_id;
extern QVF_MENU_PROC qvf_menu_proc[QVF_MAX_MENU_ITEMS];
extern ALLEGRO_MENU *qvf_menu[QVF_MAX_MENU_ITEMS];
extern QVF_MENU_UPDATE_PROC qvf_menu_update_proc[QVF_MAX_MENU_ITEMS];
extern bool qvf_menus_allowed;
extern bool qvf_refresh_menus_needed;

// Offered to programs built on qvf; the game itself calls none of these.
void qvf_reset_menus(void);
int qvf_add_menu_item(ALLEGRO_MENU *parent, const char *title, int flags, ALLEGRO_MENU *submenu, QVF_MENU_PROC proc,
	QVF_MENU_UPDATE_PROC update_proc);
void qvf_set_menu_item_flags(ALLEGRO_MENU *menu, int item, int flags);
int qvf_process_menu_click(int id, void *data);
void qvf_update_menus(void *data);
// Offered to programs built on qvf; the game itself calls none of these.
void qvf_refresh_menus(void);
bool qvf_attach_menu(ALLEGRO_MENU *menu);
void qvf_enable_menus(bool allowed);
bool qvf_menus_enabled(void);

#endif
