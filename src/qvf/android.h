// Platform hooks that other platforms fill and this one leaves empty, and
// opening a web address in the user's browser.
#ifndef QVF_ANDROID_H
#define QVF_ANDROID_H

void qvf_android_support_helper(void);
// The on-screen keyboard of platforms that have one, empty here: offered to
// programs built on qvf, the game itself calls neither.
void qvf_open_edit_box(void);
void qvf_show_soft_keyboard(void);

// Hands the address to the desktop's handler for web addresses; returns
// whether the handler could be started.
// Offered to programs built on qvf; the game itself does not call it.
bool qvf_open_url(const char *url);

#endif
