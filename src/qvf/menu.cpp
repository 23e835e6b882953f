// Minimal stand-in for the native menus.
#include "qvf/menu.h"

int qvf_process_menu_click(int id, void *data)
{
	(void)id; (void)data;
	return 0;
}

void qvf_update_menus(void *data)
{
	(void)data;
}
