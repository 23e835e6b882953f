// Native menus: item ids handed out in order, with their procedures remembered.
#include "qvf/menu.h"
#include "qvf/globals.h"

// Lies past the tables' 512 slots, so a click carrying it fails the range check in
// qvf_process_menu_click.
#define QVF_MENU_SEPARATOR_ID 0xFFFF

// The next id to hand out; counting from 1 leaves slot 0 unused, so ids run from 1 to 511.
int qvf_current_menu_id = 1;
QVF_MENU_PROC qvf_menu_proc[QVF_MAX_MENU_ITEMS];
ALLEGRO_MENU *qvf_menu[QVF_MAX_MENU_ITEMS];
QVF_MENU_UPDATE_PROC qvf_menu_update_proc[QVF_MAX_MENU_ITEMS];
bool qvf_menus_allowed = true;
bool qvf_refresh_menus_needed = false;

void qvf_reset_menus(void)
{
	// The tables keep their old entries, but ids at or above the counter are ignored until handed
	// out again.
	qvf_current_menu_id = 1;
}

int qvf_add_menu_item(ALLEGRO_MENU *parent, const char *title, int flags, ALLEGRO_MENU *submenu, QVF_MENU_PROC proc,
	QVF_MENU_UPDATE_PROC update_proc)
{
	int id = qvf_current_menu_id;

	if(!parent)
		return -1;
	if(!title)
	{
		al_append_menu_item(parent, NULL, QVF_MENU_SEPARATOR_ID, 0, NULL, NULL);
		return -1;
	}
	if(id >= QVF_MAX_MENU_ITEMS)
		return -1;
	// The id is used up only once the append succeeds, so a failed one leaves tables and counter
	// unchanged.
	if(al_append_menu_item(parent, title, (uint16_t)id, flags, NULL, submenu) < 0)
		return -1;
	qvf_menu_proc[id] = proc;
	qvf_menu[id] = parent;
	qvf_menu_update_proc[id] = update_proc;
	qvf_current_menu_id++;
	return id;
}

void qvf_set_menu_item_flags(ALLEGRO_MENU *menu, int item, int flags)
{
	int current;

	if(!menu)
		return;
	current = al_get_menu_item_flags(menu, item);
	if(current < 0)
		return;
	// The checkbox bit is left out of the comparison: a checked checkbox item already matches
	// ALLEGRO_MENU_ITEM_CHECKED and is not set again.
	if((current & ~ALLEGRO_MENU_ITEM_CHECKBOX) != flags)
		al_set_menu_item_flags(menu, item, flags);
}

int qvf_process_menu_click(int id, void *data)
{
	if(!qvf_menus_allowed || id < 0 || id >= qvf_current_menu_id || id >= QVF_MAX_MENU_ITEMS || !qvf_menu_proc[id])
		return 0;
	return qvf_menu_proc[id](id, data);
}

void qvf_update_menus(void *data)
{
	if(!qvf_refresh_menus_needed)
		return;
	for(int id = 0; id < qvf_current_menu_id && id < QVF_MAX_MENU_ITEMS; id++)
	{
		if(qvf_menu_update_proc[id])
			qvf_menu_update_proc[id](qvf_menu[id], id, data);
	}
	qvf_refresh_menus_needed = false;
}

void qvf_refresh_menus(void)
{
	// Only raises the flag, so several requests before the next qvf_update_menus cost one pass.
	qvf_refresh_menus_needed = true;
}

// Needs the display and the framework queue; without them nothing is attached.
bool qvf_attach_menu(ALLEGRO_MENU *menu)
{
	if(!menu || !qvf_display || !qvf_queue)
		return false;
	al_register_event_source(qvf_queue, al_get_default_menu_event_source());
	al_set_display_menu(qvf_display, menu);
	return true;
}

void qvf_enable_menus(bool allowed)
{
	// Gates click procedures only; update procedures still run.
	qvf_menus_allowed = allowed;
}

bool qvf_menus_enabled(void)
{
	return qvf_menus_allowed;
}
