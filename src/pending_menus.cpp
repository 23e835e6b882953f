// Stand-ins for the in-game pause and overlay menus, which are not built yet.
// The module that builds them defines the real procedures; this file then goes.
#include "menu.h"
#include "qvf/gui.h"

// stand-in: the pause procedure opens no menu, so Escape and Back in play do
// nothing; the pause menus' own sk_menu_proc_overlay_menu replaces it.
int sk_menu_proc_overlay_menu(void *, int, QVF_GUI *)
{
	return 1;
}
