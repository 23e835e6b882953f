// Native menu bar of the window, with per-item click and update procedures.
#ifndef QVF_MENU_H
#define QVF_MENU_H

int qvf_process_menu_click(int id, void *data);
void qvf_update_menus(void *data);

#endif
